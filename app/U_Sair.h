#pragma once

#include <QDialog>

// "Sair do Sistema...": Sim ends the program, Cancelar (Esc) goes back.
class TF_Sair : public QDialog {
    Q_OBJECT
public:
    explicit TF_Sair(QWidget* parent = nullptr);
};
