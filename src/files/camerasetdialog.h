#pragma once
// The camera set dialog "Camera set": a type list, and per camera an option
// button captioned with its type code and an ID field of at most 3 characters.
// A skin over CameraSet: it only wires the controls to its handlers.
#include <QWidget>

#include "files/cameraset.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace scc {

class CameraSetDialog : public QWidget, public CameraSetView {
    Q_OBJECT
public:
    // Registers itself as logic's view and fills the type list; starts hidden.
    explicit CameraSetDialog(CameraSet &logic, QWidget *parent = nullptr);
    ~CameraSetDialog() override;

    // Refills List1 from the catalogue (after FclListSet).
    void refreshTypeList();

    // CameraSetView
    void setNote(const std::string &text) override;
    void setOptionCaption(int camera, const std::string &text) override;
    void setIdText(int camera, const std::string &text) override;
    void hideDialog() override { hide(); }

    QListWidget *List1() const { return list1_; }
    QPushButton *Option1(int camera) const { return option1_[camera]; }
    QLineEdit *Text1(int camera) const { return text1_[camera]; }
    QPushButton *Command1() const { return command1_; }
    QLabel *Label5() const { return label5_; }
    // Says that the folder holds no camera types; hidden while it holds some.
    QLabel *noTypes() const { return noTypes_; }

protected:
    // Each showing is where Cancel (Escape) goes back to.
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CameraSet &logic_;
    QListWidget *list1_;
    QLabel *label5_;
    QLabel *noTypes_;
    QButtonGroup *group_;
    QPushButton *option1_[kCameras + 1] = {};
    QLineEdit *text1_[kCameras + 1] = {};
    QPushButton *command1_;
};

}  // namespace scc
