#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours SQL in the console's memos: keywords, texts, numbers and comments.
class TRealceSql final : public QSyntaxHighlighter {
public:
    explicit TRealceSql(QTextDocument* documento);

protected:
    void highlightBlock(const QString& texto) override;

private:
    QTextCharFormat FChave, FTexto, FNumero, FComentario;
};
