#include "startup.h"

#include "numform.h"

namespace scc {

void initialiseStore(Store &st)
{
    static const char *keys[18] = {"mBar=",    "mDTL=",  "mSHT=",  "mGAIN=", "mWHITE=", "mIRIS=",
                                   "mMONSEL=", "aMBLK=", "aIRIS=", "aDTL=",  "aRGAIN=", "aBGAIN=",
                                   "aRBLK=",   "aBBLK=", "mLOW=",  "mMID=",  "mHIGH=",  "mFILTER="};
    st.MainKey[0] = "18";
    for (int k = 1; k <= 18; ++k)
        st.MainKey[k] = keys[k - 1];
    st.CamNo = 1;
    for (auto &scene : st.ScnNo)
        scene = 1;
    st.MainData[kIris][1][0] = numText(2);
    st.EventEnable = 1;
    st.ScnEventEnable = 1;
    st.CommSpeed = "9600";
    st.AckCheck = 0;
    st.IdCont = 0;
}

void SetAckCont(const Store &st, MainControls &window, int mode)
{
    if (mode == 0) {
        window.setAckTimersEnabled(true);
        window.setReadAllEnabled(true);
        window.setFilterLabelEnabled(true);
        if (tallyUsable(mode) && st.FormCtlTally[st.slot()] == 1)
            window.setTallyFrameEnabled(true);
    } else if (mode == 1) {
        window.setAckTimersEnabled(false);
        window.setReadAllEnabled(false);
        window.setTallyFrameEnabled(false);
        window.setFilterLabelEnabled(false);
    }
}

int selectedAckMode(const Store &st) { return st.CamNo >= 1 ? st.AckCheck : 1; }

void SetIDCont(const Store &st, MainControls &window)
{
    if (st.IdCont == 0)
        window.setIdChecked(false);
    else if (st.IdCont == 1)
        window.setIdChecked(true);
}

std::string portSettings(const std::string &commSpeed) { return commSpeed + ",N,8,1"; }

std::string aboutText(const std::string &commSpeed, const std::string &portName,
                      const std::string &buildDate)
{
    return std::string(kProgramName) + " " + kVersion + "\r" + "       " + commSpeed + "bps " +
           portName + "\r" + buildDate;
}

std::string sideWindowTitle(const std::string &window, int camera)
{
    return window + " - " +
           (camera == 0 ? std::string("GROUP") : "camera " + std::to_string(camera));
}

}  // namespace scc
