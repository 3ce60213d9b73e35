#pragma once

#include "uContexto.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

// "Acessos ao Prontuário": who opened, printed or exported a patient's records, when and
// where, in a period. Administrators only.
class TF_Acessos_Prontuario : public QWidget {
    Q_OBJECT
public:
    explicit TF_Acessos_Prontuario(TContexto& contexto, QWidget* parent = nullptr);

    void EdtCodPacienteExit();
    void Buscar();
    void Imprimir();

    QLineEdit* EdtCodPaciente;
    QLabel* LblNomePaciente;
    QDateEdit* DtInicial;
    QDateEdit* DtFinal;
    QPushButton* BtnBuscar;
    QPushButton* BtnImprimir;
    QTableWidget* GrdAcessos;

private:
    int OrdemPaciente() const { return LblNomePaciente->property("Tag").toInt(); }
    TContexto& FContexto;
};
