[system]
ACK Check= 1
Camera Select= 1
[camera type/ID]
Camera 1=S10|1
Camera 2=S20|ab
Camera 3=XYZ|1234
Camera 4=|
[scene no]
Scene= 2, 1, 3, 4, 1, 1, 1, 1
[main data]
mBar= 1, 0, 1
aMBLK=-5, 12,,, 127
mMID= 0.5,-1.25
[function scene data]
2010FC=01,02,,03
3040= 12,-99
=,x
[function data]
2011FC=01,,02
[end]
after=end
