G90 G21
G0 X10. Y10. Z5. A0.
G1 X20. A90. F100
G1 X30. A180. U1.
G20
G1 X1.
#1=20.
G0 X#1 Y10.
G1 X[#1+5] F100
o100 sub
G1 X#1 Y#2
o100 endsub
o100 call [10.] [20.]
#1=0
o1 while [#1 LT 3]
G1 Z-.05
X1.
#1=[#1+1]
o1 endwhile
G0 X0. Y0.
M30
