#include "qtserialport.h"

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
    return true;
}

void QtSerialPort::close()
{
    if (port_.isOpen())
        port_.close();
}

bool QtSerialPort::isOpen() const { return port_.isOpen(); }

std::size_t QtSerialPort::bytesWaiting()
{
    if (!port_.isOpen())
        return 0;
    // The link polls; let the port pick up what the system has received so far.
    // A poll that finds nothing reports a time-out; that is no fault of the line.
    if (!port_.waitForReadyRead(0) && port_.error() == QSerialPort::TimeoutError)
        port_.clearError();
    if (!port_.isOpen())
        return 0;
    return static_cast<std::size_t>(port_.bytesAvailable());
}

Bytes QtSerialPort::readAll()
{
    if (!port_.isOpen())
        return {};
    const QByteArray data = port_.readAll();
    return Bytes(reinterpret_cast<const std::uint8_t *>(data.constData()),
                 reinterpret_cast<const std::uint8_t *>(data.constData()) + data.size());
}

void QtSerialPort::write(const Bytes &bytes)
{
    if (!port_.isOpen() || bytes.empty())
        return;
    port_.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Hand the bytes to the system now rather than on the next pass of the event
    // loop, so they leave in the tick that wrote them (and without a loop at all).
    if (port_.isOpen())
        port_.flush();
}

bool QtSerialPort::setSpeed(int bitsPerSecond)
{
    if (!port_.isOpen())
        return false;
    return port_.setBaudRate(bitsPerSecond);
}

std::string QtSerialPort::name() const { return device_; }

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError || !port_.isOpen())
        return;
    error_ = port_.errorString();
    port_.close();
    if (lost_)
        lost_(error_);
}

} // namespace scc
