/*
 * Makes and checks backup copies of the clinic database. Copiar has CopiaBanco copy the engine's
 * files into a ".parcial" folder, writes a manifest holding each file's SHA-256, renames the
 * folder to its final name and then prunes older copies of the same database. Listar reads the
 * manifests back, and Podar uses that list to choose what to delete. Verificar compares a manifest
 * against its files and against the running program before Restaurar hands the folder to
 * CopiaBanco. TAgendaCopia keeps the schedule in KV_Clinica_Parametros, and CopiaDiariaDevida uses
 * that schedule and the listed copies to decide whether the daily copy is due.
 */
#include "uCopiaSeguranca.h"

#include "uConfig.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVersionNumber>

namespace {
const QString Grupo = QStringLiteral("COPIA");
const QString Parcial = QStringLiteral(".parcial");

QString NomeMotor(TMotor motor)
{
    return motor == TMotor::SQLite ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
}

// Returns the hex SHA-256 of a file's contents, or empty when the file cannot be opened or read.
// An empty result never equals a stored digest, so Verificar reports such a file as damaged or
// missing.
QString Resumo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}
} // namespace

TCopiaSeguranca::TResultado TCopiaSeguranca::Copiar(const QString& destino, int manter)
{
    const QDateTime agora = QDateTime::currentDateTime();
    QString pasta = QDir(destino).filePath(Prefixo + agora.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Two copies made in the same second get "-2", "-3" and so on. The partial name is checked as
    // well, so a copy still being written into a shared folder is never reused.
    for (int n = 2; QFileInfo::exists(pasta) || QFileInfo::exists(pasta + Parcial); ++n)
        pasta = QDir(destino).filePath(Prefixo + agora.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral("-%1").arg(n));
    const QString temporaria = pasta + Parcial;
    // mkpath also creates destino and any missing parent folders.
    if (!QDir().mkpath(temporaria))
        return {{}, QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(temporaria))};
    try {
        const QStringList arquivos = CopiaBanco::Copiar(FConexao, temporaria);
        if (Passo)
            Passo(QStringLiteral("arquivos"));
        {
            // The manifest lives in its own scope so that QSettings is destroyed, and its file
            // closed, before the folder is renamed.
            QSettings manifesto(QDir(temporaria).filePath(Manifesto), QSettings::IniFormat);
            manifesto.beginGroup(Grupo);
            manifesto.setValue(QStringLiteral("Formato"), 1);
            manifesto.setValue(QStringLiteral("Motor"), NomeMotor(FConexao.Dialeto().Motor()));
            manifesto.setValue(QStringLiteral("Base"), IdentidadeBase(FConexao.Config()));
            manifesto.setValue(QStringLiteral("Versao"), FVersao);
            manifesto.setValue(QStringLiteral("Data"), agora.toString(Qt::ISODate));
            manifesto.setValue(QStringLiteral("Arquivos"), arquivos);
            for (const QString& a : arquivos)
                manifesto.setValue(QStringLiteral("SHA256_") + a, Resumo(QDir(temporaria).filePath(a)));
            manifesto.endGroup();
            // sync writes the file now, so status() reports a write failure here instead of it
            // being lost when the object is destroyed.
            manifesto.sync();
            if (manifesto.status() != QSettings::NoError)
                throw TErroBanco(QStringLiteral("Não foi possível gravar o manifesto da cópia."));
        }
        if (Passo)
            Passo(QStringLiteral("manifesto"));
        // The rename is the last step and is what marks the copy as finished; until then Listar,
        // Podar and Verificar all skip the folder.
        if (!QDir().rename(temporaria, pasta))
            throw TErroBanco(QStringLiteral("Não foi possível concluir a pasta %1.").arg(QDir::toNativeSeparators(pasta)));
    } catch (const TErroBanco& e) {
        // On a database error the partial folder is removed and the message is returned. Any other
        // exception also removes the folder, but it propagates to the caller.
        QDir(temporaria).removeRecursively();
        return {{}, e.Mensagem()};
    } catch (...) {
        QDir(temporaria).removeRecursively();
        throw;
    }
    // Pruning runs only after a successful rename, so a failed copy never costs an existing one.
    Podar(destino, manter, IdentidadeBase(FConexao.Config()));
    return {pasta, {}};
}

QString TCopiaSeguranca::IdentidadeBase(const TConfigBanco& config)
{
    // For example, a PostgreSQL config with SufixoBase "_B" gives "POSTGRESQL:kv_principal_b".
    // Lowercasing means letter case in the config cannot split one database into two identities.
    if (config.Motor() == TMotor::SQLite)
        return NomeMotor(TMotor::SQLite) + QLatin1Char(':') + TConexao::ParteInstancia(config.Servidor).toLower();
    return NomeMotor(TMotor::PostgreSQL) + QLatin1Char(':') + QStringLiteral("kv_principal") + config.SufixoBase.toLower();
}

QList<TCopiaSeguranca::TCopia> TCopiaSeguranca::Listar(const QString& destino, const QString& base)
{
    QList<TCopia> copias;
    // Reversed name order is newest first, because the timestamp in the name sorts
    // chronologically. A "-n" name sorts after the plain name of the same second, so it comes
    // first here.
    const QStringList pastas = QDir(destino).entryList({Prefixo + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot,
                                                       QDir::Name | QDir::Reversed);
    for (const QString& nome : pastas) {
        if (nome.endsWith(Parcial))
            continue;
        const QString pasta = QDir(destino).filePath(nome);
        QSettings manifesto(QDir(pasta).filePath(Manifesto), QSettings::IniFormat);
        manifesto.beginGroup(Grupo);
        // A folder without a readable manifest yields no Data, so the invalid date skips it as
        // well.
        const QDateTime data = QDateTime::fromString(manifesto.value(QStringLiteral("Data")).toString(), Qt::ISODate);
        if (!data.isValid())
            continue;
        const QString daCopia = manifesto.value(QStringLiteral("Base")).toString();
        // When a base is given, copies whose manifest has no Base are left out, so pruning never
        // deletes them.
        if (!base.isEmpty() && daCopia != base)
            continue;
        copias.append({pasta, data, manifesto.value(QStringLiteral("Motor")).toString(),
                       manifesto.value(QStringLiteral("Versao")).toString(), daCopia});
    }
    return copias;
}

void TCopiaSeguranca::Podar(const QString& destino, int manter, const QString& base)
{
    // Only this database's copies: the folder may be shared by other clinics.
    const QList<TCopia> copias = base.isEmpty() ? QList<TCopia>() : Listar(destino, base);
    // With an empty base the list is empty and this loop removes nothing. manter is raised to at
    // least 1, so the newest copy survives even when 0 is passed. With manter 30 and 32 listed
    // copies, indices 30 and 31 are removed.
    for (qsizetype i = qMax(manter, 1); i < copias.size(); ++i)
        QDir(copias[i].Pasta).removeRecursively();
    // A partial copy older than a day was abandoned by a workstation that stopped.
    const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& info : QDir(destino).entryInfoList({Prefixo + QLatin1Char('*') + Parcial},
                                                               QDir::Dirs | QDir::NoDotAndDotDot))
        if (info.lastModified() < ontem)
            QDir(info.absoluteFilePath()).removeRecursively();
}

QString TCopiaSeguranca::PastaDaCopia(const QString& caminho)
{
    const QFileInfo info(caminho);
    // A path to copia.ini gives its parent folder. A path that does not exist is not a directory,
    // so it is treated as a file too.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

QString TCopiaSeguranca::Verificar(const QString& pasta, const TConfigBanco& atual, const QString& versaoPrograma)
{
    const QString arquivoManifesto = QDir(pasta).filePath(Manifesto);
    // The checks run from cheapest to costliest: completeness, format, engine, version, file list,
    // then checksums. The first failure is returned.
    if (pasta.endsWith(Parcial) || !QFileInfo(arquivoManifesto).isFile())
        return QStringLiteral("%1 não é uma cópia de segurança completa.").arg(QDir::toNativeSeparators(pasta));
    QSettings manifesto(arquivoManifesto, QSettings::IniFormat);
    manifesto.beginGroup(Grupo);
    // Only format 1 is accepted; a missing key reads as 0 and fails here.
    if (manifesto.value(QStringLiteral("Formato")).toInt() != 1)
        return QStringLiteral("Formato de cópia desconhecido.");
    const QString motor = manifesto.value(QStringLiteral("Motor")).toString();
    if (motor != NomeMotor(atual.Motor()))
        return QStringLiteral("A cópia é de outro banco de dados (%1).").arg(motor);
    const QVersionNumber daCopia = QVersionNumber::fromString(manifesto.value(QStringLiteral("Versao")).toString());
    // For example, a copy stamped 2.1 is refused by program 2.0.5, since 2.1 > 2.0.5. Equal or
    // older versions pass.
    if (daCopia > QVersionNumber::fromString(versaoPrograma))
        return QStringLiteral("A cópia foi feita pela versão %1, mais nova que esta (%2). Atualize o programa antes de restaurá-la.")
            .arg(daCopia.toString(), versaoPrograma);
    const QStringList arquivos = manifesto.value(QStringLiteral("Arquivos")).toStringList();
    if (arquivos.isEmpty())
        return QStringLiteral("A cópia não lista arquivos.");
    // Whatever the restoration copies must have been verified here.
    for (const QString& necessario : CopiaBanco::Arquivos(atual.Motor()))
        if (!arquivos.contains(necessario))
            return QStringLiteral("O arquivo %1 da cópia não consta do manifesto.").arg(necessario);
    for (const QString& a : arquivos) {
        // The manifest names files of this folder only.
        if (QFileInfo(a).fileName() != a)
            return QStringLiteral("Manifesto da cópia inválido.");
        const QString esperado = manifesto.value(QStringLiteral("SHA256_") + a).toString();
        // An empty expected digest also fails, so a file listed without its checksum can never
        // pass.
        if (esperado.isEmpty() || Resumo(QDir(pasta).filePath(a)) != esperado)
            return QStringLiteral("O arquivo %1 da cópia está danificado ou faltando.").arg(a);
    }
    return {};
}

CopiaBanco::TDestino TCopiaSeguranca::Restaurar(const QString& pasta, const TConfigBanco& atual,
                                               const QString& versaoPrograma, const QDateTime& agora,
                                               const std::function<void(const QString& passo)>& passo)
{
    // Verification is repeated here so that a restoration never starts on a folder Verificar would
    // refuse. The refusal message becomes a TErroBanco.
    const QString erro = Verificar(pasta, atual, versaoPrograma);
    if (!erro.isEmpty())
        throw TErroBanco(erro);
    // The new place's name is built from `agora` formatted as yyyyMMdd_HHmmss, behind the
    // "Restaurada_" prefix.
    return CopiaBanco::Restaurar(atual, pasta, QStringLiteral("Restaurada_") + agora.toString(QStringLiteral("yyyyMMdd_HHmmss")),
                                 passo);
}

bool CopiaDiariaDevida(const QString& estacaoConfigurada, const QString& estaEstacao, int hora, const QDateTime& agora,
                       const QList<TCopiaSeguranca::TCopia>& feitas)
{
    // Hora -1 (no daily copy) or any value outside 0..23 is never due. Workstation names match
    // ignoring surrounding blanks and letter case.
    if (hora < 0 || hora > 23 || estacaoConfigurada.trimmed().compare(estaEstacao.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    // For example, with hora 22 the copy is due at 23:10 if none is dated today. It is not due at
    // 21:59, nor after a copy made today.
    if (agora.time().hour() < hora)
        return false;
    // Any copy dated today counts, whatever its hour, even one made before the chosen hour.
    for (const auto& c : feitas)
        if (c.Data.date() == agora.date())
            return false;
    return true;
}

bool ApontarConfig(const QString& arquivoConfig, const CopiaBanco::TDestino& destino, QString* erro)
{
    TConfigIni config;
    // If reading fails, the file is left untouched and erro carries the reason.
    if (!TConfigIni::Ler(arquivoConfig, config, erro))
        return false;
    // Only the server and the database suffix change; every other setting is written back as it
    // was read.
    config.Servidor = destino.Config.Servidor;
    config.SufixoBase = destino.Config.SufixoBase;
    return config.Escrever(arquivoConfig, erro);
}

TAgendaCopia TAgendaCopia::Ler(TConexao& conexao)
{
    TAgendaCopia a;
    // Only the first row is read. With no row, the defaults stay: no daily copy and 30 copies
    // kept.
    TConsulta q(conexao, QStringLiteral("SELECT Backup_Pasta, Backup_Hora, Backup_Estacao, Backup_Manter FROM KV_Clinica_Parametros LIMIT 1"));
    if (q.Abrir()) {
        a.Pasta = q.Texto(QStringLiteral("Backup_Pasta"));
        a.Hora = q.Nulo(QStringLiteral("Backup_Hora")) ? -1 : q.Inteiro(QStringLiteral("Backup_Hora"));
        a.Estacao = q.Texto(QStringLiteral("Backup_Estacao"));
        // A stored Manter below 1 is raised to 1, matching Podar's own floor.
        a.Manter = q.Nulo(QStringLiteral("Backup_Manter")) ? 30 : qMax(1, q.Inteiro(QStringLiteral("Backup_Manter")));
    }
    return a;
}

void TAgendaCopia::Gravar(TConexao& conexao) const
{
    // The UPDATE has no condition, so every row of the parameters table receives the schedule.
    // Texts are cut to 255 and 25 characters, and Manter is raised to at least 1, before binding.
    TConsulta(conexao, QStringLiteral("UPDATE KV_Clinica_Parametros SET Backup_Pasta = :pasta, Backup_Hora = :hora, "
                                      "Backup_Estacao = :estacao, Backup_Manter = :manter"))
        .Param(QStringLiteral("pasta"), Pasta.left(255))
        .Param(QStringLiteral("hora"), Hora)
        .Param(QStringLiteral("estacao"), Estacao.left(25))
        .Param(QStringLiteral("manter"), qMax(1, Manter))
        .Executar();
}

QString TAgendaCopia::PastaEfetiva(const QString& raizDados) const
{
    // A folder made only of blanks counts as empty and means Backup under raizDados.
    return Pasta.trimmed().isEmpty() ? QDir(raizDados).filePath(QStringLiteral("Backup")) : Pasta.trimmed();
}
