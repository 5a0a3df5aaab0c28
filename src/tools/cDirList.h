#pragma once

#include "cDirItem.h"

#include <QVector>

// The entries of one listing, in the order they were added, by 1-based position or by name. A name is
// looked up exactly first and then without regard to letter case, so that a caller that does not know
// the case still finds it; names that differ only in case ("Leeme.txt", "leeme.txt") are all kept.
class cDirList
{
public:
    // Attribute bits of Add.
    static constexpr quint32 AtributoSoloLectura = 0x1;
    static constexpr quint32 AtributoOculto = 0x2;
    static constexpr quint32 AtributoSistema = 0x4;
    static constexpr quint32 AtributoDirectorio = 0x10;
    static constexpr quint32 AtributoArchivo = 0x20;
    static constexpr quint32 AtributoNormal = 0x80;
    static constexpr quint32 AtributoTemporal = 0x100;
    static constexpr quint32 AtributoComprimido = 0x800;
    static constexpr quint32 AtributoFueraDeLinea = 0x1000;

    void Add(quint32 lAttrib, const QDateTime &dtCreationTime, const QDateTime &dtLastAccessTime,
             const QDateTime &dtLastWriteTime, qint64 lFileSize, const QString &sFilename);
    void Clear();
    // nullptr when there is no such position or name.
    const cDirItem *Item(int Index) const;
    const cDirItem *Item(const QString &Index) const;
    int Count() const { return int(m_items.size()); }

    // For-each over the entries in order.
    QVector<cDirItem>::const_iterator begin() const { return m_items.cbegin(); }
    QVector<cDirItem>::const_iterator end() const { return m_items.cend(); }

private:
    QVector<cDirItem> m_items;
};
