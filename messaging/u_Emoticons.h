#pragma once

#include <QPixmap>
#include <QWidget>

// The thirteen emoticon pictures and the file icon, drawn here (no image files).
QPixmap FiguraEmoticon(int indice, int tamanho = 48);
// A page with an arrow: down to download, up to send.
QPixmap FiguraArquivo(int tamanho = 40, bool enviar = false);

// The panel of the thirteen pictures; a click gives the picture's code.
class TPainelEmoticons : public QWidget {
    Q_OBJECT
public:
    explicit TPainelEmoticons(QWidget* parent = nullptr);
signals:
    void Escolhido(const QString& codigo);
};
