#include "qtserialport.h"

#include <QTimer>
#include <cerrno>

#ifndef Q_OS_WIN
#include <poll.h>
#endif

namespace scc {

std::string defaultPortName()
{
#ifdef Q_OS_WIN
    return "COM1";
#else
    return "/dev/ttyS0";
#endif
}

QtSerialPort::QtSerialPort(QObject *parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (ready_handler_)
            ready_handler_();
    });
}

QtSerialPort::~QtSerialPort() { close(); }

bool QtSerialPort::open(const std::string &device, int bitsPerSecond)
{
    close();
    device_ = device;
    port_.setPortName(QString::fromStdString(device));
    port_.setBaudRate(bitsPerSecond);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = port_.errorString();
        return false;
    }
    error_.clear();
    lost_ = false;
    return true;
}

void QtSerialPort::close()
{
    if (port_.isOpen())
        port_.close();
}

bool QtSerialPort::isOpen() const { return port_.isOpen() && !lost_; }

std::size_t QtSerialPort::bytesWaiting()
{
    if (!isOpen())
        return 0;
    // The link polls; let the port pick up what the system has received so far.
    // A poll that finds nothing reports a time-out; that is no fault of the line.
    if (!port_.waitForReadyRead(0) && port_.error() == QSerialPort::TimeoutError)
        port_.clearError();
    if (!isOpen())
        return 0;
    return static_cast<std::size_t>(port_.bytesAvailable());
}

Bytes QtSerialPort::readAll()
{
    if (!isOpen())
        return {};
    const QByteArray data = port_.readAll();
    return Bytes(reinterpret_cast<const std::uint8_t *>(data.constData()),
                 reinterpret_cast<const std::uint8_t *>(data.constData()) + data.size());
}

void QtSerialPort::write(const Bytes &bytes)
{
    if (!isOpen() || bytes.empty())
        return;
    port_.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Hand the bytes to the system now rather than on the next pass of the event
    // loop, so they leave in the tick that wrote them (and without a loop at all).
    // What a full output buffer does not take now, the port sends as it drains.
    if (isOpen())
        port_.flush();
}

bool QtSerialPort::setSpeed(int bitsPerSecond)
{
    if (!isOpen())
        return false;
    return port_.setBaudRate(bitsPerSecond);
}

int QtSerialPort::speed() const { return port_.baudRate(); }

std::string QtSerialPort::name() const { return device_; }

bool QtSerialPort::hungUp() const
{
#ifdef Q_OS_WIN
    return false;
#else
    pollfd fd{static_cast<int>(port_.handle()), 0, 0};
    return fd.fd >= 0 && ::poll(&fd, 1, 0) > 0 &&
           (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#endif
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    if (lost_ || !port_.isOpen())
        return;
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError)
        return;
    const QString text = port_.errorString();
    // The system's own words for "try again later". A read that finds the line
    // hung up may leave them behind too, so only a device that has not hung up
    // is taken to be merely busy.
    const bool tryAgain = text == qt_error_string(EAGAIN) || text == qt_error_string(EWOULDBLOCK);
    const bool hangUp = hungUp();
#ifdef Q_OS_WIN
    const bool lost = error == QSerialPort::ResourceError;
#else
    // A full output buffer (a far end that reads slowly) is not a loss: what
    // was not taken stays with the port and leaves as the buffer drains. A read
    // or write error without a hang-up is a passing fault of that one call.
    const bool lost = hangUp || (error == QSerialPort::ResourceError && !tryAgain);
#endif
    if (!lost) {
        port_.clearError();
        return;
    }
    lost_ = true;
    error_ = hangUp && (tryAgain || error == QSerialPort::ReadError)
                 ? QStringLiteral("the device hung up or was removed")
                 : text;
    // The port is inside one of its own calls here: it is closed afterwards.
    QTimer::singleShot(0, this, [this] { close(); });
    if (lost_handler_)
        lost_handler_(error_);
}

}  // namespace scc
