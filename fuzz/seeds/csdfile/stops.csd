[system]
ACK Check=7
[camera type/ID]
Camera 1=S30
[scene no]
Scene=x
