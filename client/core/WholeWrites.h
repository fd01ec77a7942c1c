#pragma once
// Writing all of a buffer to an open file, with the system's own words when
// that fails.

#include <QByteArray>
#include <QtGlobal>

class QFileDevice;

// Writes all size bytes. A write the system cuts short (a full disk) is
// followed by one for the rest, so that a failure leaves the system's error
// (not "Unknown error") in file.errorString(). False when not all was written;
// what was written stays.
bool writeWhole(QFileDevice &file, const char *data, qint64 size);
bool writeWhole(QFileDevice &file, const QByteArray &data);
