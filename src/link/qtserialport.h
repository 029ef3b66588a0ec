#pragma once
// The real serial port: QSerialPort behind the link's SerialPort interface.
// 8 data bits, no parity, 1 stop bit, no flow control; the speed can change while
// the port stays open.
#include <QObject>
#include <QSerialPort>
#include <functional>

#include "core/interfaces.h"

namespace scc {

class QtSerialPort final : public QObject, public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject *parent = nullptr);
    ~QtSerialPort() override;

    // Opens the device at the speed; on failure returns false and sets the
    // system's reason in errorText().
    bool open(const std::string &device, int bitsPerSecond);
    void close();
    QString errorText() const { return error_; }

    // Called once when the open port fails for good (device unplugged or hung
    // up, I/O error), with the reason; the port counts as closed from then on.
    // A full output buffer is no such failure.
    void setLostHandler(std::function<void(const QString &reason)> handler)
    {
        lost_handler_ = std::move(handler);
    }

    // Called when the port has received bytes (on the next pass of the event
    // loop, or from inside bytesWaiting()); the link reads them itself.
    void setReadyReadHandler(std::function<void()> handler) { ready_handler_ = std::move(handler); }

    bool isOpen() const override;
    std::size_t bytesWaiting() override;
    Bytes readAll() override;
    void write(const Bytes &bytes) override;
    bool setSpeed(int bitsPerSecond) override;
    std::string name() const override;
    // The line speed the port is set to.
    int speed() const;

private:
    void onError(QSerialPort::SerialPortError error);
    // True when the system reports the device hung up or gone.
    bool hungUp() const;

    QSerialPort port_;
    QString error_;
    std::string device_;
    std::function<void(const QString &)> lost_handler_;
    std::function<void()> ready_handler_;
    bool lost_ = false;
};

// The port the program opens when none is named: port 1 of the platform.
std::string defaultPortName();

}  // namespace scc
