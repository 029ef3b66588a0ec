#pragma once
// How the panel looks: the panel's own small style (the toggles, the camera
// and scene buttons, the focus ring of every panel button, the group boxes'
// frames), and the pictures of the file and line buttons.
#include <QIcon>

class QPushButton;
class QWidget;

namespace scc {

// The property that holds a "colour" button's face colour (a QColor).
constexpr const char *kFace = "face";

// Gives a button the panel's focus ring, a group box the panel's frame, a level
// bar the panel's groove (Fusion's, drawn once).
void setPanelStyle(QWidget *widget);
// Gives a push button one of the panel's looks: "toggle" for the mode
// switches, COPY and STORE, "colour" for the camera and scene buttons, whose
// face colour is their "face" property.
void setLook(QPushButton *button, const char *look);

// The pictures of the file and line buttons, drawn here: looking them up in the
// desktop's icon theme costs more at start-up than the rest of the panel.
enum class Picture { Open, Save, ReadAll, SendAll };
QIcon pictureIcon(Picture what);

}  // namespace scc
