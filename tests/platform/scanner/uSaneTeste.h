#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// A private SANE configuration that knows only the "test" backend (two virtual
// devices, test:0 and test:1). Set before the first TScanner of the process.
class TSaneTeste {
public:
    TSaneTeste()
    {
        QFile dll(FPasta.filePath(QStringLiteral("dll.conf")));
        dll.open(QIODevice::WriteOnly);
        dll.write("test\n");
        dll.close();
        QFile conf(FPasta.filePath(QStringLiteral("test.conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write("number_of_devices 2\n");
        conf.close();
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(FPasta.path()));
    }

private:
    QTemporaryDir FPasta;
};
