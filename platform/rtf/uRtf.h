#pragma once

// RTF bytes <-> QTextDocument, for the rich-text fields (complaints, conduct,
// prescriptions, predefined texts, chat messages) and for documents brought
// from older programs, word processors and LibreOffice.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTextDocument;

namespace TRtf {

struct OpcoesLeitura {
  // false: tables become lines with the cells separated by tabs.
  bool tabelasComoTabela = true;
  // When given, receives one line per picture left out (too large, unreadable).
  QStringList *avisos = nullptr;
};

// True when the bytes start like an RTF document ("{\rtf", leading blanks allowed).
bool EhRtf(const QByteArray &dados);

// Replaces the contents of doc with the document in rtf. Damaged input
// (truncated, unbalanced braces, junk) still loads whatever could be read.
// Returns false, leaving doc empty, only when the bytes are not RTF at all.
// Pictures are stored as QImage resources of doc. The undo history is cleared.
bool Ler(const QByteArray &rtf, QTextDocument *doc, const OpcoesLeitura &opcoes = {});

// RTF (code page 1252, \uN for the rest) that Windows rich-edit controls,
// word processors and LibreOffice open with the same text and formatting.
QByteArray Escrever(const QTextDocument *doc);

// The text of an RTF document, one paragraph per line ('\n'), table cells
// separated by tabs, no trailing newline. Bytes that are not RTF are returned
// decoded as text (UTF-8 when valid, code page 1252 otherwise).
QString TextoPlano(const QByteArray &rtf);

// HTML of an RTF document, pictures embedded as data: URLs. Pictures left out
// are reported in avisos when given.
QString ParaHtml(const QByteArray &rtf, QStringList *avisos = nullptr);

// RTF of an HTML document; relative image paths are resolved against base.
// Only local files and data: URLs are read, each within the picture limits;
// pictures left out are reported in avisos. HTML nested deeper than
// kMaxHtmlDepth elements is refused: the result is empty and erro says why.
QByteArray DeHtml(const QString &html, const QUrl &base = QUrl(), QString *erro = nullptr,
                  QStringList *avisos = nullptr);

}  // namespace TRtf
