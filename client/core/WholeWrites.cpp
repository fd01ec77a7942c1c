#include "core/WholeWrites.h"

#include <QFileDevice>

bool writeWhole(QFileDevice &file, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool writeWhole(QFileDevice &file, const QByteArray &data)
{
    return writeWhole(file, data.constData(), data.size());
}
