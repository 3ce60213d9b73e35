#pragma once

#include "app/uContexto.h"
#include "uHistorico.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloBuscaConsulta;
class QToolButton;

// "Busca Consultas": finished consultations by professional, patient and date range;
// a double click opens the patient's history.
class TF_BuscaConsulta : public QWidget {
    Q_OBJECT
public:
    explicit TF_BuscaConsulta(TContexto contexto, QWidget* parent = nullptr);

    // Patient code, on leaving the box (empty or unknown: no patient).
    void PacienteAlterado();
    // Professional code, on every change: unknown keeps the one chosen before.
    void ProfissionalAlterado();
    void Buscar();
    void AbrirHistorico(int linha);
    void BuscarPaciente();
    void BuscarProfissional();

    int Paciente() const { return FPaciente; }
    int Profissional() const { return FProfissional; }
    const QList<TConsultaHistorico>& Resultado() const { return FResultado; }

    // Opens the history of a patient (modal); the history screen unless replaced (tests).
    std::function<void(int paciente, const QString& cliente)> AbrirHistoricoPaciente;

    QLineEdit* EdtCodPaciente;
    QLabel* LblNomePaciente;
    QToolButton* ImgBuscarPaciente;
    QLineEdit* EdtCodProfissional;
    QLabel* LblNomeProfissional;
    QToolButton* ImgBuscarProfissional;
    QDateEdit* Data1;
    QDateEdit* Data2;
    QCheckBox* CkBoxFiltrarData;
    QPushButton* BtnBuscar;
    // A view over the result itself: thousands of rows cost no item each.
    QTableView* DBGridConsultas;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Erro(const QString& mensagem);

    TContexto FContexto;
    THistorico FHistorico;
    int FPaciente = -1;
    int FProfissional = -1;
    QList<TConsultaHistorico> FResultado;
    TModeloBuscaConsulta* FModelo;
};
