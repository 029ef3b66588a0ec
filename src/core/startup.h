#pragma once
// Start-up values, the link settings of the Setup menu and the about box.
#include <string>

#include "core/version.h"
#include "interfaces.h"
#include "store.h"

namespace scc {

constexpr const char *kProgramName = "Studio Camera Control";
constexpr const char *kWindowTitle = "Camera Control";

// What SetAckCont and SetIDCont change on the main window.
class MainControls {
public:
    virtual ~MainControls() = default;
    virtual void setAckTimersEnabled(bool on) = 0;    // Timer2 and Timer3
    virtual void setReadAllEnabled(bool on) = 0;      // Command12
    virtual void setFilterLabelEnabled(bool on) = 0;  // Label16
    virtual void setTallyFrameEnabled(bool on) = 0;   // Frame19
    virtual void setIdChecked(bool on) = 0;           // menu "Camera ID on"
};

// Start-up steps that only touch the store: the main keys, camera 1 and scene 1,
// live iris mode AUTO of camera 1, the gates, 9600 bit/s, Ack On, addressing off.
void initialiseStore(Store &st);

// Applies acknowledge mode 0 (on) or 1 (off); any other value does nothing.
void SetAckCont(const Store &st, MainControls &window, int mode);
// The mode the selected camera's controls follow: the acknowledge setting for
// camera 1..8, direct (1) for GROUP, where nothing is acknowledged.
int selectedAckMode(const Store &st);
// In this mode the TALLY/CALL group is enabled (for a camera type that has it),
// and so CALL can be used.
constexpr bool tallyUsable(int mode) { return mode == 0; }
// Shows IdCont as the check mark of "Camera ID on"; values other than 0/1 do nothing.
void SetIDCont(const Store &st, MainControls &window);

// Port settings text for a speed: "9600,N,8,1".
std::string portSettings(const std::string &commSpeed);

// The title of a side window that belongs to a camera: "Function - camera 3",
// "Function - GROUP" for camera 0.
std::string sideWindowTitle(const std::string &window, int camera);

// The three lines of the about box, separated by a carriage return.
std::string aboutText(const std::string &commSpeed, const std::string &portName,
                      const std::string &buildDate);

}  // namespace scc
