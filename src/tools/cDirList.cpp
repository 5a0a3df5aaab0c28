/*
 * Fills and searches a listing. Add turns the attribute bit mask into the entry's flags and
 * appends it; Item answers a pointer into the stored vector, by 1-based position or by name.
 */
#include "cDirList.h"

void cDirList::Add(quint32 lAttrib, const QDateTime &dtCreationTime, const QDateTime &dtLastAccessTime,
                   const QDateTime &dtLastWriteTime, qint64 lFileSize, const QString &sFilename)
{
    cDirItem i;
    i.ReadOnly = lAttrib & AtributoSoloLectura;
    i.Hidden = lAttrib & AtributoOculto;
    i.System = lAttrib & AtributoSistema;
    i.Directory = lAttrib & AtributoDirectorio;
    i.Archive = lAttrib & AtributoArchivo;
    i.Normal = lAttrib & AtributoNormal;
    i.Temporary = lAttrib & AtributoTemporal;
    i.Compressed = lAttrib & AtributoComprimido;
    i.Offline = lAttrib & AtributoFueraDeLinea;
    i.CreationTime = dtCreationTime;
    i.LastAccessTime = dtLastAccessTime;
    i.LastWriteTime = dtLastWriteTime;
    i.FileSize = lFileSize;
    i.Filename = sFilename;
    m_items.append(i);
}

void cDirList::Clear()
{
    m_items.clear();
}

const cDirItem *cDirList::Item(int Index) const
{
    // The pointer points into m_items, so a later Add or Clear can leave it dangling.
    return Index >= 1 && Index <= m_items.size() ? &m_items.at(Index - 1) : nullptr;
}

// The exact pass runs first so that, among names differing only in case, the one matching exactly
// wins over an earlier case-insensitive match.
const cDirItem *cDirList::Item(const QString &Index) const
{
    for (const cDirItem &i : m_items)
        if (i.Filename == Index)
            return &i;
    for (const cDirItem &i : m_items)
        if (i.Filename.compare(Index, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}
