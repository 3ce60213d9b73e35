#pragma once

#include "uContexto.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVector>
#include <QWidget>
#include <functional>

// "Acessos ao Prontuário": who opened, printed or exported a patient's records, when and
// where, in a period. Administrators only.
class TF_Acessos_Prontuario : public QWidget {
    Q_OBJECT
public:
    explicit TF_Acessos_Prontuario(TContexto& contexto, QWidget* parent = nullptr);

    void EdtCodPacienteExit();
    void Buscar();
    void Imprimir();
    void Exportar();

    // Writes rows to an .xlsx file; the reason when it could not. Set by the program.
    std::function<QString(const QString& arquivo, const QStringList& colunas, const QList<QVector<QVariant>>& linhas)>
        ExportarPlanilha;
    // Opens the written file with the desktop's application.
    std::function<void(const QString& arquivo)> AbrirArquivo;

    QLineEdit* EdtCodPaciente;
    QLabel* LblNomePaciente;
    QDateEdit* DtInicial;
    QDateEdit* DtFinal;
    QPushButton* BtnBuscar;
    QPushButton* BtnImprimir;
    QPushButton* BtnExportar;
    QTableWidget* GrdAcessos;

private:
    int OrdemPaciente() const { return LblNomePaciente->property("Tag").toInt(); }
    QList<QVector<QVariant>> FLinhas;
    TContexto& FContexto;
};
