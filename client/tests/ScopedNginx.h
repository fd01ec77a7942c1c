#pragma once
// Debian's nginx on a free loopback port, with a config, logs, pid and
// temporary folders of its own in a temporary folder, stopped (with its
// workers) when the object goes, also when a test fails. It serves the files
// put below root() itself ("/download/..." paths) and passes every other
// request to an upstream on loopback.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class ScopedNginx
{
public:
    // upstream: "127.0.0.1:PORT"; filesRate: the limit_rate of the files
    // nginx serves itself ("" none).
    ScopedNginx(const QString &upstream, const QString &filesRate) : upstream(upstream), filesRate(filesRate) {}
    ~ScopedNginx() { stop(); }
    ScopedNginx(const ScopedNginx &) = delete;
    ScopedNginx &operator=(const ScopedNginx &) = delete;

    // Starts it; a port taken between the probe and nginx's bind is tried
    // again with another. False with error() telling why.
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (program.isEmpty()) {
            problem = QStringLiteral("nginx is not installed (Debian's nginx-light)");
            return false;
        }
        if (!folder.isValid() || !QDir().mkpath(root() + QStringLiteral("/download"))
            || !QDir().mkpath(folder.filePath(QStringLiteral("temp")))) {
            problem = QStringLiteral("cannot make nginx's folder");
            return false;
        }
        for (int attempt = 0; attempt < 5; ++attempt) {
            listenPort = freePort();
            if (listenPort == 0 || !writeConfig()) {
                problem = QStringLiteral("cannot write nginx's config");
                return false;
            }
            process.setProgram(program);
            process.setArguments({QStringLiteral("-p"), folder.path() + QLatin1Char('/'), QStringLiteral("-e"),
                                  errorLog(), QStringLiteral("-c"), configPath()});
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start();
            if (!process.waitForStarted(10000)) {
                problem = QStringLiteral("nginx did not start: ") + process.errorString();
                return false;
            }
            if (answers())
                return true;
            const QByteArray said = process.readAll() + readFile(errorLog());
            stop();
            problem = QStringLiteral("nginx did not serve 127.0.0.1:%1: %2").arg(listenPort).arg(QString::fromUtf8(said));
            if (!said.contains("Address already in use"))
                return false;
        }
        return false;
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate(); // SIGTERM: the master ends its workers and itself
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString error() const { return problem; }
    quint16 port() const { return listenPort; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(listenPort); }
    // The folder nginx serves "/download/..." from.
    QString root() const { return folder.filePath(QStringLiteral("files")); }
    QString accessLog() const { return folder.filePath(QStringLiteral("access.log")); }
    // The access log's lines for path.
    QStringList accessLines(const QString &path) const
    {
        QStringList lines;
        for (const QString &line : QString::fromUtf8(readFile(accessLog())).split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1Char(' ') + path + QLatin1Char(' ')))
                lines.append(line);
        }
        return lines;
    }

private:
    QString configPath() const { return folder.filePath(QStringLiteral("nginx.conf")); }
    QString errorLog() const { return folder.filePath(QStringLiteral("error.log")); }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static quint16 freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        quint16 port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }

    bool writeConfig() const
    {
        const QString temp = folder.filePath(QStringLiteral("temp"));
        QString config;
        // Workers of a root master would run as "nobody", who cannot read a
        // private temporary folder; as any other user the line is ignored.
        if (::geteuid() == 0)
            config += QStringLiteral("user root;\n");
        config += QStringLiteral(
                      "daemon off;\n"
                      "worker_processes 1;\n"
                      "pid %1/nginx.pid;\n"
                      "error_log %2 info;\n"
                      "events { worker_connections 64; }\n"
                      "http {\n"
                      "    log_format ranges '$request_method $uri $status $body_bytes_sent \"range=$http_range\" "
                      "\"if-range=$http_if_range\"';\n"
                      "    access_log %3 ranges;\n"
                      "    client_body_temp_path %4/client_body;\n"
                      "    proxy_temp_path %4/proxy;\n"
                      "    fastcgi_temp_path %4/fastcgi;\n"
                      "    uwsgi_temp_path %4/uwsgi;\n"
                      "    scgi_temp_path %4/scgi;\n"
                      "    types { application/zip zip; }\n"
                      "    server {\n"
                      "        listen 127.0.0.1:%5;\n"
                      "        location /download/ {\n"
                      "            root %6;\n"
                      "            %7\n"
                      "            try_files $uri @upstream;\n"
                      "        }\n"
                      "        location / {\n"
                      "            try_files /nowhere @upstream;\n"
                      "        }\n"
                      "        location @upstream {\n"
                      "            proxy_pass http://%8;\n"
                      "            proxy_set_header Host $http_host;\n"
                      "            proxy_buffering off;\n"
                      "        }\n"
                      "    }\n"
                      "}\n")
                      .arg(folder.path(), errorLog(), accessLog(), temp)
                      .arg(listenPort)
                      .arg(root(), filesRate.isEmpty() ? QString() : QStringLiteral("limit_rate %1;").arg(filesRate),
                           upstream);
        QFile file(configPath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(config.toUtf8()) > 0;
    }

    // Whether nginx itself listens on its port, within 10 s: it still runs,
    // wrote its pid and accepts connections (a port another program took
    // makes it stop with "Address already in use").
    bool answers()
    {
        for (int i = 0; i < 100; ++i) {
            if (process.state() == QProcess::NotRunning)
                return false;
            if (!QFileInfo::exists(folder.filePath(QStringLiteral("nginx.pid")))) {
                QTest::qWait(100);
                continue;
            }
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(listenPort);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
            ::close(fd);
            if (connected)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QString upstream;
    QString filesRate;
    QTemporaryDir folder;
    QProcess process;
    quint16 listenPort = 0;
    QString problem;
};
