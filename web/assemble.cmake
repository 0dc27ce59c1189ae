# Puts the page together in SITE_DIR: the static files as they are, and engine.js, which wraps both
# programs and the worker's script in one function. page.js starts the worker from that function's
# text, so the page needs no second file fetched: a worker script or a .wasm file cannot be fetched
# from a page opened from disk.
foreach(name SOURCE_DIR WEB_DIR SITE_DIR CONVERTER CHECKER VERSION)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "assemble.cmake needs -D${name}=...")
  endif()
endforeach()

# The commit the sources are at, when they are a git checkout ("+" when they hold changes).
set(commit "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(changes)
      string(APPEND commit "+")
    endif()
  endif()
endif()

file(MAKE_DIRECTORY ${SITE_DIR})
foreach(file index.html style.css page.js)
  configure_file(${WEB_DIR}/${file} ${SITE_DIR}/${file} COPYONLY)
endforeach()

file(READ ${CONVERTER} converter)
file(READ ${CHECKER} checker)
file(READ ${WEB_DIR}/worker.js worker)
set(engine "// kovren ${VERSION}: both programs and the worker that runs them (generated).\n")
string(APPEND engine "function kovrenEngine() {\n")
string(APPEND engine "const kovrenBuild = {version: \"${VERSION}\", commit: \"${commit}\"};\n")
string(APPEND engine "${converter}\n${checker}\n${worker}\n}\n")
file(WRITE ${SITE_DIR}/engine.js.new "${engine}")
file(RENAME ${SITE_DIR}/engine.js.new ${SITE_DIR}/engine.js)
