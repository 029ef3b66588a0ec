#pragma once
// The function menu window "Function": the selected camera's function list, and
// the twelve item rows of the picked function, each with a two-arrow step
// control. A skin over FuncMenu: it only wires the controls to its handlers.
#include <QWidget>

#include "funcmenu/funcmenu.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace scc {

// Two arrow buttons stacked: up increases, down decreases.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }
signals:
    void increase();
    void decrease();

private:
    QToolButton *up_;
    QToolButton *down_;
};

class FunctionWindow : public QWidget, public FuncMenuView {
    Q_OBJECT
public:
    // Registers itself as menu's view; the window starts hidden.
    explicit FunctionWindow(FuncMenu &menu, QWidget *parent = nullptr);
    ~FunctionWindow() override;

    // FuncMenuView
    void setNote(const std::string &text) override;
    void setFunctionList(const std::vector<std::string> &entries) override;
    void setSelectedFunction(int position) override;
    void setItemName(int row, const std::string &text) override;
    void setItemValue(int row, const std::string &text) override;

    QListWidget *List1() const { return list1_; }
    QLabel *Label4(int row) const { return label4_[row]; }
    QLabel *Label5(int row) const { return label5_[row]; }
    SpinButton *SpinButton1(int row) const { return spin_[row]; }
    QPushButton *Command1() const { return command1_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    FuncMenu &menu_;
    QListWidget *list1_;
    QLabel *label7_;
    QLabel *label4_[kRows + 1] = {};
    QLabel *label5_[kRows + 1] = {};
    SpinButton *spin_[kRows + 1] = {};
    QPushButton *command1_;
};

}  // namespace scc
