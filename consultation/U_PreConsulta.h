#pragma once

#include "app/uContexto.h"
#include "uRespostasPreConsulta.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Pré-Consulta": fills in (acao 1), edits (3) or shows (0) the answers of one
// consultation. Opened modally: exec() returns QDialog::Accepted when the answers
// were confirmed and written, so the agenda window that asked re-runs its day
// lists; Rejected when closed without saving (and always for viewing).
class TF_PreConsulta : public QDialog {
    Q_OBJECT
public:
    TF_PreConsulta(TContexto contexto, int acao, int ordemConsulta, int ordemFormulario,
                   QWidget* parent = nullptr);

    int Acao() const { return static_cast<int>(FAcao); }
    int OrdemConsulta() const { return FOrdemConsulta; }
    // The rows as they stand in the grid (value column as typed).
    QList<TLinhaPreConsulta> Linhas() const;

    QTableView* DBGrid1;
    QPushButton* BtnConfirmar;
    QPushButton* BtnSair;

public slots:
    // "Confirmar": checks, writes and closes with Accepted.
    bool Confirmar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Carregar();

    TContexto FContexto;
    TAcaoPreConsulta FAcao;
    int FOrdemConsulta;
    int FOrdemFormulario;
    QStandardItemModel* FModelo;
};
