#pragma once

// A printer on this machine's loopback that a scheduler reaches over IPP, as
// one found on the network would be: another CUPS scheduler sharing one
// queue, which takes PDF as it is and keeps every document it is sent.
#include "tests/print/CupsScheduler.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A port on loopback that nothing listens on now: one the system gave out
// and took back; 0 when there was none.
int freeLoopbackPort();

class NetworkPrinter {
public:
    explicit NetworkPrinter(QString folder);

    // Starts it and waits until it answers; an empty text when it runs.
    QString start();
    // Its address, as a print system's device address.
    QByteArray uri() const;
    // Waits until it has been sent a document, with a limit no loaded
    // machine reaches.
    bool receivedDocument() const;

private:
    QString m_folder;
    std::unique_ptr<CupsScheduler> m_printer;
    int m_port = 0;
};
