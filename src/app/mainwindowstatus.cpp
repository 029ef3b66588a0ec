#include "app/mainwindowstatus.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

namespace scc {

// A field of the status line: a label whose text changes as the line works,
// in a place that asks the status line for what the label would ask (the
// size of its text, plain and on one line, in its font and margins). The
// label itself has a fixed size, the text's, so that a new text as wide as
// the one before repaints the label alone and lays nothing out again (a label
// free to grow has the status line, which then repaints whole, and the window
// laid out again for every new text, four times a second in a transfer). A
// wider or narrower text asks for its new size as the label would.
class StatusField : public QWidget {
public:
    StatusField(QWidget *parent, const char *name, const char *what)
        : QWidget(parent), label_(new QLabel(this))
    {
        setObjectName(QString::fromLatin1(name) + "Field");
        label_->setObjectName(name);
        label_->setAccessibleDescription(what);
        label_->setContentsMargins(6, 0, 6, 0);
        label_->setTextFormat(Qt::PlainText);
        measureEmpty();
        wants_ = empty_;
        place();
    }

    // The text and the label's accessible name, set only when the text
    // changes.
    void show(const QString &text)
    {
        if (label_->text() == text)
            return;
        label_->setText(text);
        label_->setAccessibleName(text);
        hadText_ = hadText_ || !text.isEmpty();
        refit();
    }

    QSize sizeHint() const override { return wants_; }
    QSize minimumSizeHint() const override { return wants_; }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    // Another font or style: the sizes the label would want now.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            measureEmpty();
            refit();
        }
        QWidget::changeEvent(event);
    }

private:
    // The size the label's text wants now, asked for where it changed.
    void refit()
    {
        const QSize wants = fitting(label_->text());
        if (wants != wants_) {
            wants_ = wants;
            updateGeometry();
            place();
        }
    }

    // What a label wants with no text, in this one's font, style and margins.
    void measureEmpty()
    {
        QLabel empty;
        if (label_->style() != QApplication::style())
            empty.setStyle(label_->style());
        empty.setFont(label_->font());
        empty.setContentsMargins(label_->contentsMargins());
        empty.ensurePolished();
        empty_ = empty.sizeHint();
    }

    QSize fitting(const QString &text) const
    {
        // A label never given a text wants a little room; one whose text was
        // emptied, none beyond its margins.
        if (text.isEmpty() && !hadText_)
            return empty_;
        const QMargins m = label_->contentsMargins();
        const int width =
            text.isEmpty() ? 0
                           : static_cast<int>(
                                 std::ceil(QFontMetricsF(label_->font()).horizontalAdvance(text)));
        return {width + m.left() + m.right(),
                label_->fontMetrics().height() + m.top() + m.bottom()};
    }

    // The label at its text's width, less where the status line has less
    // room (it is cut there, as a label given less room is), and as high as
    // its place.
    void place()
    {
        const QSize size(std::min(wants_.width(), width()), height());
        if (label_->size() != size)
            label_->setFixedSize(size);
    }

    QLabel *label_;
    QSize empty_, wants_;
    bool hadText_ = false;
};

namespace {

QLabel *field(QStatusBar &bar, const char *name, const char *what)
{
    auto *label = new QLabel(&bar);
    label->setObjectName(name);
    label->setAccessibleDescription(what);
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

void setText(QLabel *label, const std::string &text)
{
    const QString q = QString::fromStdString(text);
    if (label->text() == q)
        return;
    label->setText(q);
    label->setAccessibleName(q);
}

}  // namespace

StatusLine::StatusLine(QStatusBar &bar)
    : bar_(bar),
      port_(new StatusField(&bar, "StatusPort", "Serial port")),
      mode_(new StatusField(&bar, "StatusMode", "Link mode")),
      waiting_(new StatusField(&bar, "StatusWaiting", "Packets waiting")),
      progress_(new StatusField(&bar, "StatusProgress", "Transfer progress")),
      remote_(field(bar, "StatusRemote", "Remote control"))
{
    bar.setObjectName("StatusBar");
    bar.setAccessibleName("Status line");
    bar.setSizeGripEnabled(false);
    bar.addPermanentWidget(port_, 0);
    bar.addPermanentWidget(mode_, 0);
    bar.addPermanentWidget(waiting_, 0);
    bar.addPermanentWidget(progress_, 1);
    remote_->hide();
    bar.addWidget(remote_, 1);
    remoteClear_.setSingleShot(true);
    remoteClear_.setInterval(kRemoteMs);
    QObject::connect(&remoteClear_, &QTimer::timeout, remote_, &QWidget::hide);
}

void StatusLine::show(const StatusTexts &t)
{
    port_->show(QString::fromStdString(t.port));
    mode_->show(QString::fromStdString(t.mode));
    waiting_->show(QString::fromStdString(t.waiting));
    progress_->show(QString::fromStdString(t.progress));
}

void StatusLine::showNote(const std::string &note)
{
    QLabel *label = field(bar_, "StatusNote", "Camera types");
    setText(label, note);
    bar_.insertWidget(0, label, 1);
}

void StatusLine::showSettingsNote(const std::string &note)
{
    QLabel *label = field(bar_, "StatusSettings", "Settings");
    setText(label, note);
    label->setToolTip(label->text());
    bar_.insertWidget(0, label, 1);
}

// In the status line for a while; the line and every client go on.
void StatusLine::showRemote(const std::string &line)
{
    setText(remote_, line);
    remote_->setToolTip(remote_->text());
    remote_->show();
    remoteClear_.start();
}

}  // namespace scc
