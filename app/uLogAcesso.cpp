/*
 * Records patient-record accesses in KV_Log_Acesso and keeps the rows the server could not take in
 * a JSON-lines file, one per database. Registrar first sends waiting rows, so rows reach the
 * server in the order they happened; a failed row goes to the file through Guardar, or to
 * FPendentes when the file cannot be written. EnviarPendentes sends file and memory rows in one
 * transaction and then clears both. FNoArquivo and FPendentes together make Pendentes(), and each
 * outcome reaches Falha through Avisar, with an empty message once writing works again.
 */
#include "uLogAcesso.h"

#include "uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {
// Cap on waiting rows, applied separately to the file and to memory; beyond it the oldest are
// dropped.
constexpr int MaximoPendentes = 1000;

// One file per database: rows of another server or instance never go to this one.
QString ArquivoPadrao(const TConexao& conexao)
{
    const TConfigBanco& c = conexao.Config();
    // Upper-cased database name, lower-cased server and the suffix, so case differences in
    // Config.ini still give one file; the first 12 hex digits of the SHA-1 name it, as
    // RaizDados/Pendentes/acessos_ plus those digits plus ".jsonl".
    const QByteArray chave = (c.Banco.trimmed().toUpper() + QLatin1Char('|') + c.Servidor.trimmed().toLower()
                              + QLatin1Char('|') + c.SufixoBase).toUtf8();
    const QString nome = QString::fromLatin1(QCryptographicHash::hash(chave, QCryptographicHash::Sha1).toHex().left(12));
    return QDir(c.RaizDados).filePath(QStringLiteral("Pendentes/acessos_%1.jsonl").arg(nome));
}
} // namespace

TLogAcesso::TLogAcesso(TConexao& conexao, const TParametrosSQL& sessao, const QString& arquivoPendentes)
    : FConexao(conexao), FSessao(sessao), FArquivo(arquivoPendentes.isEmpty() ? ArquivoPadrao(conexao) : arquivoPendentes)
{
    // Rows an earlier run could not write go with the first chance.
    FNoArquivo = int(LerArquivo().size());
}

void TLogAcesso::Avisar(const QString& erro)
{
    if (Falha)
        Falha(erro);
}

bool TLogAcesso::Registrar(int ordemPaciente, const QString& acao, const QString& tela, int ordemConsulta)
{
    // A row that waits keeps the moment it happened, as this workstation saw it.
    const TPendente p{QDateTime::currentDateTime(), FSessao.OrdemUsuario(), FSessao.FNome_Micro.left(25),
                      ordemPaciente, acao.left(20), tela.left(40), ordemConsulta};
    // While earlier rows wait and cannot be sent, the new row is queued behind them instead of
    // written, so it never reaches the server before older ones.
    if (Pendentes() > 0 && !EnviarPendentes()) {
        Guardar(p);
        return false;
    }
    try {
        Gravar(p, false);
    } catch (const TErroBanco& e) {
        Guardar(p);
        Avisar(QStringLiteral("Falha ao registrar acesso ao prontuário (%1 pendente(s)): %2").arg(Pendentes()).arg(e.Mensagem()));
        return false;
    }
    Avisar({});
    return true;
}

bool TLogAcesso::EnviarPendentes()
{
    if (Pendentes() == 0)
        return true;
    // Another instance on this workstation may be sending the same file.
    QDir().mkpath(QFileInfo(FArquivo).absolutePath());
    QLockFile trava(FArquivo + QStringLiteral(".lock"));
    if (!trava.tryLock(2000)) {
        Avisar(QStringLiteral("Não foi possível abrir %1").arg(QDir::toNativeSeparators(FArquivo)));
        return false;
    }
    // File rows go before memory rows, all written as late. On failure nothing is cleared and
    // FNoArquivo is reset to the rows just read from the file, which may include rows another
    // instance added.
    QList<TPendente> linhas = LerArquivo() + FPendentes;
    try {
        TTransacao t(FConexao);
        for (const TPendente& p : std::as_const(linhas))
            Gravar(p, true);
        t.Confirmar();
    } catch (const TErroBanco& e) {
        FNoArquivo = int(linhas.size() - FPendentes.size());
        Avisar(QStringLiteral("Falha ao registrar acesso ao prontuário (%1 pendente(s)): %2").arg(Pendentes()).arg(e.Mensagem()));
        return false;
    }
    FPendentes.clear();
    FNoArquivo = 0;
    if (QFileInfo::exists(FArquivo) && !QFile::remove(FArquivo)) {
        // Written, but the file stays: sent again it would double every row.
        GravarArquivo({});
    }
    Avisar({});
    return true;
}

void TLogAcesso::Guardar(const TPendente& p)
{
    QDir().mkpath(QFileInfo(FArquivo).absolutePath());
    QLockFile trava(FArquivo + QStringLiteral(".lock"));
    QList<TPendente> linhas;
    // When the lock is not taken within 2000 ms or the file cannot be saved, the row falls to
    // memory. A file of 1000 rows plus this one makes 1001, and the oldest line is removed.
    if (trava.tryLock(2000)) {
        linhas = LerArquivo();
        linhas.append(p);
        while (linhas.size() > MaximoPendentes)
            linhas.removeFirst();
        if (GravarArquivo(linhas)) {
            FNoArquivo = int(linhas.size());
            return;
        }
    }
    // No file to keep it in: memory, until the program ends.
    FPendentes.append(p);
    while (FPendentes.size() > MaximoPendentes)
        FPendentes.removeFirst();
    Avisar(QStringLiteral("Não foi possível guardar o registro de acesso em %1").arg(QDir::toNativeSeparators(FArquivo)));
}

QList<TLogAcesso::TPendente> TLogAcesso::LerArquivo() const
{
    // A missing or unopenable file gives an empty list; lines that are not JSON objects are
    // skipped, and a missing number reads as -1.
    QList<TPendente> linhas;
    QFile f(FArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return linhas;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        if (o.isEmpty())
            continue;
        linhas.append({QDateTime::fromString(o.value(QStringLiteral("quando")).toString(), Qt::ISODateWithMs),
                       o.value(QStringLiteral("usuario")).toInt(-1), o.value(QStringLiteral("estacao")).toString(),
                       o.value(QStringLiteral("paciente")).toInt(-1), o.value(QStringLiteral("acao")).toString(),
                       o.value(QStringLiteral("tela")).toString(), o.value(QStringLiteral("consulta")).toInt(-1)});
    }
    return linhas;
}

bool TLogAcesso::GravarArquivo(const QList<TPendente>& linhas) const
{
    QDir().mkpath(QFileInfo(FArquivo).absolutePath());
    // QSaveFile replaces FArquivo only on commit, so a failed write leaves the old rows in place;
    // an empty list leaves an empty file.
    QSaveFile f(FArquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const TPendente& p : linhas) {
        const QJsonObject o{{QStringLiteral("quando"), p.DataHora.toString(Qt::ISODateWithMs)},
                            {QStringLiteral("usuario"), p.OrdemUsuario},
                            {QStringLiteral("estacao"), p.Estacao},
                            {QStringLiteral("paciente"), p.OrdemPaciente},
                            {QStringLiteral("acao"), p.Acao},
                            {QStringLiteral("tela"), p.Tela},
                            {QStringLiteral("consulta"), p.OrdemConsulta}};
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    }
    return f.commit();
}

bool TLogAcesso::RegistrarConsulta(int ordemConsulta, const QString& acao, const QString& tela)
{
    // Stays -1 when the consultation is not found or the lookup fails.
    int paciente = -1;
    try {
        TConsulta q(FConexao, QStringLiteral("SELECT Ordem_Paciente FROM KV_Clinica_Consulta WHERE Ordem = :ordem"));
        q.Param(QStringLiteral("ordem"), ordemConsulta);
        if (q.Abrir())
            paciente = q.Inteiro(QStringLiteral("Ordem_Paciente"));
    } catch (const TErroBanco&) {
        // The row still records the consultation; Registrar reports the failure.
    }
    return Registrar(paciente, acao, tela, ordemConsulta);
}

void TLogAcesso::Gravar(const TPendente& p, bool atrasado)
{
    // On time: the server's clock. Late: the moment kept, and when it arrived.
    const QString agora = FConexao.Dialeto().AgoraServidor();
    // A row kept at 10:05 and sent at 10:40 stores 10:05 in Data_Hora and the server's 10:40 in
    // Gravado_Em; an on-time row stores the server's time and NULL.
    TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Log_Acesso (Data_Hora, Ordem_Usuario, Estacao, Ordem_Paciente, "
                                         "Acao, Tela, Ordem_Consulta, Gravado_Em) VALUES (%1, :usuario, :estacao, :paciente, "
                                         ":acao, :tela, :consulta, %2)")
                                .arg(atrasado ? QStringLiteral(":quando") : agora, atrasado ? agora : QStringLiteral("NULL")));
    if (atrasado)
        q.Param(QStringLiteral("quando"), p.DataHora);
    q.Param(QStringLiteral("usuario"), p.OrdemUsuario)
        .Param(QStringLiteral("estacao"), p.Estacao)
        .Param(QStringLiteral("paciente"), p.OrdemPaciente)
        .Param(QStringLiteral("acao"), p.Acao)
        .Param(QStringLiteral("tela"), p.Tela)
        .Param(QStringLiteral("consulta"), p.OrdemConsulta)
        .Executar();
}

QList<TLogAcesso::TAcesso> TLogAcesso::Consultar(TConexao& conexao, int ordemPaciente, const QDate& de, const QDate& ate)
{
    const TDialeto& d = conexao.Dialeto();
    // The patient is bound twice, so -1 switches the filter off; both period ends are inclusive,
    // compared on the dialect's DataDe of Data_Hora. The LEFT JOINs keep rows whose user or
    // patient is gone, shown as '' and 0.
    TConsulta q(conexao, QStringLiteral(
        "SELECT L.Data_Hora, COALESCE(U.Nome, '') AS Usuario, L.Estacao, L.Ordem_Paciente, COALESCE(P.Codigo, 0) AS Codigo_Paciente, "
        "COALESCE(P.Nome, '') AS Paciente, "
        "L.Acao, L.Tela, L.Ordem_Consulta, L.Gravado_Em FROM KV_Log_Acesso L "
        "LEFT JOIN KV_Clinica_Usuario U ON U.Ordem = L.Ordem_Usuario "
        "LEFT JOIN KV_Clinica_Paciente P ON P.Ordem = L.Ordem_Paciente "
        "WHERE (:paciente1 = -1 OR L.Ordem_Paciente = :paciente2) AND %1 >= :de AND %1 <= :ate "
        "ORDER BY L.Data_Hora, L.Ordem").arg(d.DataDe(QStringLiteral("L.Data_Hora"))));
    q.Param(QStringLiteral("paciente1"), ordemPaciente)
        .Param(QStringLiteral("paciente2"), ordemPaciente)
        .Param(QStringLiteral("de"), de)
        .Param(QStringLiteral("ate"), ate)
        .Executar();
    QList<TAcesso> acessos;
    while (q.Proximo())
        acessos.append({q.DataHora(QStringLiteral("Data_Hora")), q.Texto(QStringLiteral("Usuario")),
                        q.Texto(QStringLiteral("Estacao")), q.Inteiro(QStringLiteral("Ordem_Paciente")),
                        q.Texto(QStringLiteral("Paciente")), q.Texto(QStringLiteral("Acao")), q.Texto(QStringLiteral("Tela")),
                        q.Inteiro(QStringLiteral("Ordem_Consulta")), q.Inteiro(QStringLiteral("Codigo_Paciente")),
                        q.DataHora(QStringLiteral("Gravado_Em"))});
    return acessos;
}
