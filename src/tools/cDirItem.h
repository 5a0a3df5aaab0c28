#pragma once

#include <QDateTime>
#include <QString>

// One entry of a remote directory listing, with the file attributes the suite's FTP code reads.
struct cDirItem {
    bool ReadOnly = false;   // 0x1
    bool Hidden = false;     // 0x2
    bool System = false;     // 0x4
    bool Directory = false;  // 0x10
    bool Archive = false;    // 0x20
    bool Normal = false;     // 0x80
    bool Temporary = false;  // 0x100
    bool Compressed = false; // 0x800
    bool Offline = false;    // 0x1000
    QDateTime CreationTime;  // local time
    QDateTime LastAccessTime;
    QDateTime LastWriteTime;
    // The whole size: keeping only the low 32 bits would show a 5 GiB file as 1 GiB.
    qint64 FileSize = 0;
    QString Filename; // as listed, without its folder
};
