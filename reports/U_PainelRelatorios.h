#pragma once

#include "app/uContexto.h"

#include <QFrame>
#include <QPoint>

class QLabel;
class QListWidget;

// The main window's "Relatórios" panel: the templates of "App_Quelvora_Relatorios";
// a click previews one. It floats over the main window and is dragged by its frame.
class TPainelRelatorios : public QFrame {
    Q_OBJECT
public:
    TPainelRelatorios(TContexto& contexto, QWidget* principal);

    // Fills and shows the list; with no template says "Relatório(s) não encontrados!".
    bool Mostrar();
    QListWidget* Lista() const { return LBoxListaRelatorios; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    TContexto& FContexto;
    QListWidget* LBoxListaRelatorios;
    QLabel* LblFechar;
    QPoint FArrasto;
    bool FPreparado = false;
};
