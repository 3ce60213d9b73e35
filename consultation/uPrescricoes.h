#pragma once

#include "uResultadoConsulta.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class TConexao;

struct TPrescricao {
    int Ordem = -1;
    int Codigo = 0;
    QByteArray Prescricao;   // RTF
    QString Motivo;
    // Not empty: cancelled (it stays listed but is no longer printed).
    QString MotivoCancelamento;
    bool Cancelada() const { return !MotivoCancelamento.isEmpty(); }
};

// The prescriptions of a consultation. Rows are never deleted, only marked; numbers
// (Codigo) run 1, 2, 3 ... per consultation and are never reused. Database failures
// throw TErroBanco.
class TPrescricoes {
public:
    explicit TPrescricoes(TConexao& conexao) : FConexao(conexao) {}

    // Not deleted, by number.
    QList<TPrescricao> Listar(int consulta);
    static QString Sql_Listar();   // parameter :c, the consultation
    // A new prescription with the next number, taken under a lock inside the insert's
    // unit so two workstations never share one. The reason is stored only when not
    // blank. Numero is the new row's Ordem; the prescription's number comes in `codigo`.
    TResultadoConsulta Inserir(int consulta, const QByteArray& rtf, const QString& motivo, int* codigo = nullptr);
    TResultadoConsulta Atualizar(int prescricao, const QByteArray& rtf);
    TResultadoConsulta Excluir(int prescricao);
    // Cancels with a reason (upper case, at most 120 characters), the user and the
    // server's time. A blank reason changes nothing (NaoFeito).
    TResultadoConsulta Cancelar(int prescricao, const QString& motivo, int usuario);
    static constexpr int MaxMotivo = 120;

    // Why the prescription (0: every one of the consultation) cannot be printed or signed:
    // a cancelled or deleted one, or none left to print. Empty when it can.
    QString RecusaImpressao(int consulta, int prescricao);

    // Report parameters: the consultation and the prescription, "0" meaning all of them.
    static QVariantMap ParametrosImpressao(int consulta, int prescricao);
    // "Modelo1" printing with the date, "Modelo2" without.
    static QString Modelo(bool comData) { return comData ? QStringLiteral("Modelo1") : QStringLiteral("Modelo2"); }
    static QString PastaRelatorios() { return QStringLiteral("App_Quelvora"); }

    // Tests: called between reading the number and the insert.
    void DefinirGancho(std::function<void()> gancho) { FGancho = std::move(gancho); }

private:
    TConexao& FConexao;
    std::function<void()> FGancho;
};
