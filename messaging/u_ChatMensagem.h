#pragma once

#include "uChat.h"

#include <QFrame>

class QLabel;
class QTextBrowser;
class QToolButton;

// One message of the conversation: a rounded panel with "De fala para Para" on top,
// the rich text (or the emoticon's picture), the time at the bottom right and, for
// a message with a file, the "Baixar" icon on the right.
class TPainelMensagem : public QFrame {
    Q_OBJECT
public:
    TPainelMensagem(const TMensagemChat& m, int numero, int largura, QWidget* parent = nullptr);

    const TMensagemChat& Mensagem() const { return FMensagem; }
    int Emoticon() const { return FEmoticon; }
    QColor Fundo() const { return FFundo; }
    void DefinirLargura(int largura);
    // The height the original layout gives for a text of `linhas` lines.
    static int AlturaPorLinhas(int linhas) { return linhas > 9 ? (linhas / 5) * 25 + 40 : 60; }

    QLabel* LblDePara;
    QLabel* LblHora;
    QTextBrowser* Texto = nullptr;
    QLabel* Figura = nullptr;
    QToolButton* ImgBaixar = nullptr;

signals:
    void Baixar(int ordem);
    void Clicado();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Dispor();

    TMensagemChat FMensagem;
    int FEmoticon = -1;
    QColor FFundo;
};
