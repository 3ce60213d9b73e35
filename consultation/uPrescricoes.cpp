/*
 * Keeps a consultation's prescriptions, each an RTF body with a per-consultation Codigo. Listar
 * shows the rows not marked deleted, and Inserir numbers and inserts them under a lock. Atualizar
 * replaces the body, Excluir marks a row deleted, and Cancelar records a reason, user and server
 * time. RecusaImpressao returns an empty string when printing may go ahead and the message to show
 * otherwise.
 */
#include "uPrescricoes.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uConexao.h"
#include "platform/db/uDialeto.h"
#include "platform/db/uTransacao.h"

QString TPrescricoes::Sql_Listar()
{
    return QStringLiteral("SELECT Ordem, Codigo, Prescricao, Motivo, Motivo_Cancelamento FROM KV_Clinica_Consulta_Prescricao"
                          " WHERE Excluido = 0 AND Ordem_Consulta = :c ORDER BY Codigo");
}

QList<TPrescricao> TPrescricoes::Listar(int consulta)
{
    TConsulta q(FConexao, Sql_Listar());
    // Deleted rows are filtered out; cancelled ones still come back, with their reason.
    q.Param(QStringLiteral("c"), consulta).Executar();
    QList<TPrescricao> r;
    while (q.Proximo())
        r << TPrescricao{q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Codigo")),
                         q.Valor(QStringLiteral("Prescricao")).toByteArray(), q.Texto(QStringLiteral("Motivo")),
                         q.Texto(QStringLiteral("Motivo_Cancelamento"))};
    return r;
}

TResultadoConsulta TPrescricoes::Inserir(int consulta, const QByteArray& rtf, const QString& motivo, int* codigo)
{
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    TTransacao t(FConexao);
    // Inserts are serialised per consultation, so two of them cannot read the same MAX and reuse a
    // Codigo.
    t.Travar(QStringLiteral("prescricao:%1").arg(consulta));
    // Deleted rows count: a number is never given twice.
    TConsulta max(FConexao, QStringLiteral("SELECT COALESCE(MAX(Codigo), 0) + 1 Prox FROM KV_Clinica_Consulta_Prescricao"
                                           " WHERE Ordem_Consulta = :c"));
    // For the first prescription, COALESCE gives 0 + 1 = 1; with codes 1, 2 and 3, where 3 is
    // deleted, the next is 4.
    max.Param(QStringLiteral("c"), consulta).Abrir();
    const int numero = max.Inteiro(QStringLiteral("Prox"));
    // Runs between reading the number and inserting, while the lock is held.
    if (FGancho)
        FGancho();
    // A blank reason is stored as NULL; otherwise the first 120 characters are stored, untrimmed.
    const QString m = motivo.trimmed().isEmpty() ? QString() : motivo.left(120);
    TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Clinica_Consulta_Prescricao (Ordem_Consulta, Codigo, Motivo, Prescricao)"
                                         " VALUES (:c, :n, :m, :p) RETURNING Ordem"));
    q.Param(QStringLiteral("c"), consulta)
        .Param(QStringLiteral("n"), numero)
        .Param(QStringLiteral("m"), m.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m))
        .Param(QStringLiteral("p"), rtf)
        .Abrir();
    // The result carries the row's Ordem; the Codigo goes out through codigo, which may be null.
    const int ordem = q.Inteiro(QStringLiteral("Ordem"));
    t.Confirmar();
    if (codigo)
        *codigo = numero;
    return TResultadoConsulta::Sucesso(ordem);
}

TResultadoConsulta TPrescricoes::Atualizar(int prescricao, const QByteArray& rtf)
{
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta_Prescricao SET Prescricao = :p WHERE Ordem = :o"))
        .Param(QStringLiteral("p"), rtf)
        .Param(QStringLiteral("o"), prescricao)
        .Executar();
    return TResultadoConsulta::Sucesso(prescricao);
}

TResultadoConsulta TPrescricoes::Excluir(int prescricao)
{
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    TConsulta q(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta_Prescricao SET Excluido = 1 WHERE Ordem = :o"));
    q.Param(QStringLiteral("o"), prescricao).Executar();
    // No matching row gives NaoFeito.
    return q.LinhasAfetadas() > 0 ? TResultadoConsulta::Sucesso() : TResultadoConsulta::NaoFeito();
}

TResultadoConsulta TPrescricoes::Cancelar(int prescricao, const QString& motivo, int usuario)
{
    // Reasons are stored trimmed and upper-cased, at most MaxMotivo characters long; an empty one
    // is refused before the database is touched.
    const QString m = motivo.trimmed().toUpper().left(MaxMotivo);
    if (m.isEmpty() || !FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    // The time comes from the server through the dialect's expression, so the cancellation time
    // does not depend on the workstation's clock.
    TConsulta q(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta_Prescricao SET Motivo_Cancelamento = :m,"
                                         " Ordem_Usuario_Cancelamento = :u, Data_Hora_Cancelamento = %1"
                                         " WHERE Ordem = :o")
                              .arg(FConexao.Dialeto().AgoraServidor()));
    q.Param(QStringLiteral("m"), m).Param(QStringLiteral("u"), usuario).Param(QStringLiteral("o"), prescricao).Executar();
    return q.LinhasAfetadas() > 0 ? TResultadoConsulta::Sucesso(prescricao) : TResultadoConsulta::NaoFeito();
}

QString TPrescricoes::RecusaImpressao(int consulta, int prescricao)
{
    // With no prescription chosen, the consultation may print when at least one row is neither
    // deleted nor cancelled, where an empty reason counts as none.
    if (prescricao <= 0) {
        TConsulta q(FConexao, QStringLiteral("SELECT COUNT(*) Total FROM KV_Clinica_Consulta_Prescricao"
                                             " WHERE Ordem_Consulta = :c AND Excluido = 0"
                                             " AND Data_Hora_Cancelamento IS NULL"
                                             " AND (Motivo_Cancelamento IS NULL OR Motivo_Cancelamento = '')"));
        q.Param(QStringLiteral("c"), consulta).Abrir();
        return q.Inteiro(QStringLiteral("Total")) > 0
                   ? QString()
                   : QStringLiteral("Nenhuma receita / prescrição válida para imprimir nesta consulta.");
    }
    TConsulta q(FConexao, QStringLiteral("SELECT Excluido, Motivo_Cancelamento, Data_Hora_Cancelamento"
                                         " FROM KV_Clinica_Consulta_Prescricao WHERE Ordem = :o AND Ordem_Consulta = :c"));
    // A row of another consultation, a missing row and a deleted row all read as not found.
    if (!q.Param(QStringLiteral("o"), prescricao).Param(QStringLiteral("c"), consulta).Abrir()
        || q.Inteiro(QStringLiteral("Excluido")) != 0)
        return QStringLiteral("Receita / Prescrição não encontrada.");
    const QString motivo = q.Texto(QStringLiteral("Motivo_Cancelamento"));
    // Either a reason or a cancellation time marks the prescription cancelled; the message may
    // then show an empty reason.
    if (!motivo.isEmpty() || !q.Valor(QStringLiteral("Data_Hora_Cancelamento")).isNull())
        return QStringLiteral("Receita / Prescrição CANCELADA: não pode ser impressa nem assinada.\nMotivo: %1").arg(motivo);
    return {};
}

QVariantMap TPrescricoes::ParametrosImpressao(int consulta, int prescricao)
{
    // Values go as strings; a prescription number of zero or less becomes "0".
    return {{QStringLiteral("Ordem_Consulta"), QString::number(consulta)},
            {QStringLiteral("Ordem_Prescricao"), QString::number(prescricao > 0 ? prescricao : 0)}};
}
