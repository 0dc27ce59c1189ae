/*
 * Chooses and opens the input and output files. Names come from arguments 1 and 2, as far as
 * nameCount counts them, else from the console; with "-o" the output name is derived from the
 * input name instead. The output is checked against the input before it is opened, because opening
 * it would empty a file that is also the input. Failures print their message and return Failed.
 */
#include "frontend/fileNames.h"

#include <filesystem>

#include "frontend/console.h"
#include "frontend/options.h"
#include "textio/textInput.h"
#include "textio/textOutput.h"

namespace {

constexpr char kSameFiles[] = "ERROR: input output files are same\n";

std::string askName(Console& console, const char* prompt) {
    showText(console, prompt);
    // At the end of standard input the answer is an empty name.
    return readToken(console).value_or(std::string());
}

Status cannotOpen(Console& console, const std::string& name) {
    showText(console, "\nCan't open " + name + "\n");
    return Status::Failed;
}

// Another spelling of the input's path, or a link to it: opening it for writing would empty the
// input before it is read.
bool namesSameFile(const std::string& inputName, const std::string& outputName) {
    std::error_code error;
    // The error_code overload does not throw. A path that does not exist yet, such as a new
    // output, gives an error and so counts as a different file.
    return std::filesystem::equivalent(inputName, outputName, error) && !error;
}

}  // namespace

std::string askInputName(Console& console) {
    return askName(console, "\nINPUT-FILE NAME: ");
}

std::string askOutputName(Console& console) {
    return askName(console, "\nOUTPUT-FILE NAME :");
}

std::string deriveOutputName(const std::string& inputName) {
    // The last dot anywhere counts, so "test.tar.gz" becomes "test.tar_inc.gz".
    const std::size_t dot = inputName.rfind('.');
    if (dot == std::string::npos) return inputName + "_inc";
    return inputName.substr(0, dot) + "_inc" + inputName.substr(dot);
}

Status openInputFile(int argc, const char* const* argv, RunState& run) {
    // Argument 1 is taken as the input name whenever nameCount counts at least one name.
    run.inputName = nameCount(argc, run.options) >= 1 ? argv[1] : askInputName(run.console);
    if (!openTextInput(run.input, run.inputName)) return cannotOpen(run.console, run.inputName);
    return Status::Ok;
}

Status openOutputFile(int argc, const char* const* argv, RunState& run) {
    // A derived name is never compared as text with the input name, but namesSameFile still checks
    // it.
    bool compare = true;  // a derived name always differs from the input name
    if (run.options.autoNamePos != 0) {
        run.outputName = deriveOutputName(run.inputName);
        compare = false;
    } else if (nameCount(argc, run.options) >= 2) {
        run.outputName = argv[2];
    } else {
        run.outputName = askOutputName(run.console);
    }
    // The text comparison catches an identical name even when the file does not exist, a case the
    // filesystem check misses.
    if ((compare && run.outputName == run.inputName) ||
        namesSameFile(run.inputName, run.outputName)) {
        showText(run.console, kSameFiles);
        return Status::Failed;
    }
    // Opened only after the check, so a same-file name never empties the input.
    if (!openTextOutput(run.output, run.outputName)) return cannotOpen(run.console, run.outputName);
    return Status::Ok;
}
