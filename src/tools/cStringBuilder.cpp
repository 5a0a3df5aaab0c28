/*
 * Keeps the content in the first m_used characters of m_buffer and treats the rest as spare room.
 * Each change first calls GrowFor to make room, then moves characters with memcpy or memmove and
 * adjusts m_used.
 */
#include "cStringBuilder.h"

#include "ErrorSistema.h"

#include <cstring>

namespace
{
[[noreturn]] void FueraDelIntervalo()
{
    throw ErrorSistema(9, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("cStringBuilder"));
}
} // namespace

void cStringBuilder::ChunkSize(qsizetype iChunkSize)
{
    if (iChunkSize > 0)
        m_chunk = iChunkSize;
}

QString cStringBuilder::toString() const
{
    return m_used == 0 ? QString() : QString(m_buffer.constData(), m_used);
}

// Adds whole chunks until `needed` characters fit; new room is filled with blanks.
void cStringBuilder::GrowFor(qsizetype needed)
{
    const qsizetype capacity = m_buffer.size();
    if (needed <= capacity)
        return;
    if (needed > kCapacidadMaxima)
        throw ErrorSistema(6, QStringLiteral("Desbordamiento"), QStringLiteral("cStringBuilder"));
    // Example: capacity 0, chunk 8192 and needed 10000 give (10000 + 8191) / 8192 = 2 chunks, or
    // 16384 characters. The test compares chunk counts instead of multiplying, so it cannot
    // overflow; past the maximum, the buffer stops at kCapacidadMaxima.
    const qsizetype chunks = (needed - capacity + m_chunk - 1) / m_chunk;
    const qsizetype nueva =
        chunks > (kCapacidadMaxima - capacity) / m_chunk ? kCapacidadMaxima : capacity + chunks * m_chunk;
    m_buffer.resize(nueva, QLatin1Char(' '));
}

void cStringBuilder::TheString(QStringView sThis)
{
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    GrowFor(sThis.size());
    std::memmove(m_buffer.data(), sThis.data(), size_t(sThis.size()) * sizeof(QChar));
    m_used = sThis.size();
}

void cStringBuilder::Clear()
{
    m_buffer = QString();
    m_used = 0;
}

void cStringBuilder::Append(QStringView sThis)
{
    if (sThis.isEmpty())
        return;
    GrowFor(m_used + sThis.size());
    std::memcpy(m_buffer.data() + m_used, sThis.data(), size_t(sThis.size()) * sizeof(QChar));
    m_used += sThis.size();
}

void cStringBuilder::AppendNL(QStringView sThis)
{
    Append(sThis);
    Append(u"\r\n");
}

void cStringBuilder::Insert(qsizetype iIndex, QStringView sThis)
{
    // Checked before any growth, so a bad index leaves the buffer untouched.
    if (iIndex < 0 || iIndex > m_used)
        FueraDelIntervalo();
    if (sThis.isEmpty())
        return;
    GrowFor(m_used + sThis.size());
    QChar *datos = m_buffer.data();
    // The tail moves right first to open the gap: "abc" with Insert(1, "XY") gives "aXYbc".
    std::memmove(datos + iIndex + sThis.size(), datos + iIndex, size_t(m_used - iIndex) * sizeof(QChar));
    std::memcpy(datos + iIndex, sThis.constData(), size_t(sThis.size()) * sizeof(QChar));
    m_used += sThis.size();
}

void cStringBuilder::Remove(qsizetype iIndex, qsizetype lLen)
{
    // lLen is compared with m_used - iIndex instead of adding iIndex and lLen, a comparison that
    // cannot overflow.
    if (iIndex < 0 || lLen < 0 || iIndex > m_used || lLen > m_used - iIndex)
        FueraDelIntervalo();
    if (lLen == 0)
        return;
    QChar *datos = m_buffer.data();
    std::memmove(datos + iIndex, datos + iIndex + lLen, size_t(m_used - iIndex - lLen) * sizeof(QChar));
    m_used -= lLen;
}

qsizetype cStringBuilder::Find(QStringView sToFind, qsizetype lStartIndex, Qt::CaseSensitivity compare) const
{
    // Example: in "abcabc", Find("c", 4) searches from offset 3, finds offset 5 and answers 6; no
    // match gives -1 + 1 = 0.
    const qsizetype desde = lStartIndex >= 1 ? lStartIndex - 1 : 0;
    if (desde > m_used)
        return 0;
    return QStringView(m_buffer.constData(), m_used).indexOf(sToFind, desde, compare) + 1;
}

void cStringBuilder::HeapMinimize()
{
    const qsizetype exceso = m_buffer.size() - m_used - m_chunk;
    if (exceso <= 0)
        return;
    // Cuts whole chunks, rounded up: size 20000, used 1000 and chunk 8192 give an excess of 10808,
    // so two chunks go and the size becomes 3616.
    m_buffer.truncate(m_buffer.size() - (exceso + m_chunk - 1) / m_chunk * m_chunk);
    m_buffer.squeeze();
}
