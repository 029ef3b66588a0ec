#pragma once
// The control panel's widgets: the main window's central widget. It turns the
// operator's actions into calls of the panel logic and repaints itself from the
// logic through PanelView, with the controls' signals blocked while it does, so
// nothing is handled twice.
#include <QButtonGroup>
#include <QColor>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "panel/panel.h"
#include "panel/panelwindowwidgets.h"
#include "protocol/autosetup.h"

class QHBoxLayout;
class QVBoxLayout;

namespace scc {

// The face and text colours of a value box.
struct BoxColours {
    QColor face, text;
};

class PanelWindow : public QWidget, public PanelView {
    Q_OBJECT
public:
    PanelWindow(Panel &panel, AutoMessage &autoMessage, QWidget *parent = nullptr);
    ~PanelWindow() override;

    // The link monitors Label10 and Label11.
    void setSendMonitor(const QString &text);
    void setReceiveMonitor(const QString &text);
    // What SetAckCont changes: Command12, Label16, Frame19.
    void setReadAllEnabled(bool on);
    void setFilterLabelEnabled(bool on);
    void setTallyFrameEnabled(bool on);
    // Type (Label12) and ID (Label9) of camera 1..8 under its button.
    void setCameraTypeLabel(int camera, const QString &text);
    void setCameraIdLabel(int camera, const QString &text);
    // Shut-down: the filter pulse timer stops for good.
    void stopTimer4() { Timer4.stop(); }
    QTimer &timer4() { return Timer4; }

    // PanelView
    void showOption(OptGroup group, int index) override;
    void showCamera(int camera) override;
    void showScene(int scene) override;
    void showCameraColour(int camera, Rgb colour) override;
    void showSceneColour(int scene, Rgb colour) override;
    void showLevel(LevelBar bar, int value) override;
    void showLevelBox(LevelBar bar, const std::string &text) override;
    void showGainLabel(int range, const std::string &text) override;
    void showFilterText(const std::string &text) override;
    void showTallyColour(Rgb colour) override;
    void showFrame(PanelFrame frame, bool visible) override;
    void showCameraLabels(int camera, const std::string &type, const std::string &id) override;
    void showCamCopy(bool pressed) override;
    void showScnStore(bool pressed) override;
    void setTimer4Running(bool on) override;

    // The camera and scene keys, working in `window` too (a side window with
    // the focus) as in the panel's own window.
    void addCameraKeys(QWidget *window);
    static QKeySequence cameraKey(int camera);
    static QKeySequence sceneKey(int scene);

    // The option group of a mode switch, its buttons by index.
    QButtonGroup *group(OptGroup g) const { return groups_[static_cast<int>(g)]; }
    QScrollBar *bar(LevelBar b) const { return bars_[static_cast<int>(b)]; }
    QLabel *box(LevelBar b) const { return boxes_[static_cast<int>(b)]; }

signals:
    void funcClicked();       // Command5 "FUNC"
    void lensClicked();       // Command6 "LENS"
    void openClicked();       // Command10
    void saveClicked();       // Command11
    void readAllClicked();    // Command12
    void sendAllClicked();    // Command13
    void pageToCamClicked();  // Command3 "1Page to CAM"

public:
    // Groups (frames) by their names.
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5, *Frame6, *Frame7, *Frame8, *Frame9,
        *Frame10, *Frame11, *Frame12, *Frame13, *Frame14, *Frame15, *Frame17, *Frame19;
    QWidget *Frame18;
    QButtonGroup *OptWhite, *OptGain, *OptSht, *OptIris, *OptDtl, *OptBar, *OptMonsel;
    QButtonGroup *Option7, *Option9;
    QScrollBar *VrIris, *VrMblk, *VrDtl, *VrRGain, *VrBGain, *VrRBlk, *VrBBlk;
    QLabel *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    std::array<QLabel *, 3> Label1{};
    StepControl *SpinButton1, *SpinButton2;
    QLabel *Label16, *Label15;
    QPushButton *Command9, *Command8, *Command7;
    QPushButton *ScnStore, *Command2, *Command1, *CamCopy;
    QLabel *Label13, *Label14;
    std::array<QLabel *, kCameras + 1> Label12{}, Label9{};  // elements 1..8
    QToolButton *Command10, *Command11, *Command12, *Command13;
    QLabel *Label10, *Label11;
    QPushButton *Command5, *Command6, *Command3;

protected:
    // CALL is held with any mouse button; the push button itself follows the left one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The constructor's parts, one for each part of the panel.
    QVBoxLayout *buildModeSwitches();
    QHBoxLayout *buildLevels();
    QVBoxLayout *buildRightColumn();
    void buildCameraSelect();
    void buildFileStrip();
    // The frame and buttons of a mode switch group, as the panel's groups table has it.
    QGroupBox *optionGroup(OptGroup g, QButtonGroup *&out);
    // A level bar with its value box, named by the register map's caption.
    QWidget *levelColumn(LevelBar b, const char *barName, const char *boxName,
                         const BoxColours &boxColours, QScrollBar *&barOut, QLabel *&boxOut);
    // Tab order, focus rings and the camera and scene keys.
    void setKeyboard();
    static void setButtonColour(QAbstractButton *button, Rgb colour);
    static void markButton(QButtonGroup *group, int id);

    Panel &panel_;
    AutoMessage &auto_;
    std::array<QButtonGroup *, kOptGroups> groups_{};
    std::array<QScrollBar *, kLevelBars> bars_{};
    std::array<QLabel *, kLevelBars> boxes_{};
    QTimer Timer4;
};

}  // namespace scc
