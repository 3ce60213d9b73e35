#pragma once

#include "reports/uArmazemRelatorios.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// The print list of a screen when several templates share the name it prints: each is
// listed (number and last change, so they can be told apart); a click or Enter prints
// the one chosen, "CANCELAR" or Esc closes the list and prints nothing.
class TF_EscolhaModelo : public QDialog {
    Q_OBJECT
public:
    TF_EscolhaModelo(const QList<TItemRelatorio>& itens, QWidget* parent = nullptr);

    // Chooses row `linha` (as a click does).
    void Escolher(int linha);

    QListWidget* LBoxListaRelatorios;
    QPushButton* BtnCancelar;

signals:
    void Escolhido(int item_id);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<TItemRelatorio> FItens;
};
