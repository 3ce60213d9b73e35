#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

// The blinking notice of a newer published version: "ACEITAR" starts the update,
// "RECUSAR" lets the program go on.
class TFrmAviso_Atualizacao_Local : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAviso_Atualizacao_Local(const QString& novaVersao, QWidget* parent = nullptr);

    // Launches the mover and ends the program; false when the mover is missing.
    std::function<bool()> Atualizar;

    QLabel* LblVersao;
    QPushButton* BtnAceitar;
    QPushButton* BtnRecusar;
    QTimer* Timer1;

private:
    void Piscar();
    bool FVermelho = false;
};
