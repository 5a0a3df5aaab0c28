#pragma once

#include <QString>
#include <QStringView>

// Builds a long text from many small pieces: the text sits at the start of a buffer with spare room at
// its end, and the buffer grows by whole chunks (8192 characters unless told otherwise), so appending
// copies only the new piece and the content is copied once per growth, not once per piece.
//
// Positions given to Insert and Remove are 0-based offsets; Find answers 1-based positions, 0 for none.
// Insert and Remove outside the content raise ErrorSistema 9 and change nothing. The buffer is counted
// in bytes by a 32-bit integer, as the suite's builder is, so it holds at most 1,073,741,823 characters:
// a growth beyond that raises ErrorSistema 6 and changes nothing.
class cStringBuilder
{
public:
    static constexpr qsizetype kChunkInicial = 8192;
    static constexpr qsizetype kCapacidadMaxima = 0x3FFFFFFF;

    qsizetype Length() const { return m_used; }
    qsizetype Capacity() const { return m_buffer.size(); }
    qsizetype ChunkSize() const { return m_chunk; }
    // A step of zero or less could never make room, so it is refused and the step stays as it was.
    void ChunkSize(qsizetype iChunkSize);

    QString toString() const;
    // Replaces the content; an empty text also gives the buffer back.
    void TheString(QStringView sThis);
    void Clear();

    void Append(QStringView sThis);
    void AppendByVal(QStringView sThis) { Append(sThis); }
    void Append(QChar c) { Append(QStringView(&c, 1)); }
    void AppendNL(QStringView sThis);
    void Insert(qsizetype iIndex, QStringView sThis);
    void InsertByVal(qsizetype iIndex, QStringView sThis) { Insert(iIndex, sThis); }
    void Remove(qsizetype iIndex, qsizetype lLen);
    // A start of 0 or below searches from the first character; the spare room is never searched.
    qsizetype Find(QStringView sToFind, qsizetype lStartIndex = 1,
                   Qt::CaseSensitivity compare = Qt::CaseSensitive) const;
    // Gives the spare room back, keeping at most one chunk of it.
    void HeapMinimize();

private:
    void GrowFor(qsizetype needed);

    QString m_buffer; // its size is the capacity; characters past m_used are spare room
    qsizetype m_used = 0;
    qsizetype m_chunk = kChunkInicial;
};
