/*
 * Replaces the program's executable with a published one from a separate process. The program
 * writes TInstrucoesMover to an INI file and ends. The mover then obtains the new bytes and seal,
 * from a downloaded package or from the KV_Atualizacoes row, and verifies them against the trusted
 * key and the version stamp of the file being replaced. It waits for the old process, swaps the
 * file while keeping a .anterior copy, and restarts the program. Results go to files under tmp/ of
 * the data root: a log, an .instalada marker on success and a .falha file holding the reason on
 * failure.
 */
#include "uMover.h"

#include "uAssinatura.h"
#include "uAtualizacoes.h"
#include "uVersaoPrograma.h"
#include "app/uConfig.h"
#include "app/uGerais.h"
#include "platform/db/uConexao.h"
#include "platform/db/uErroBanco.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace {
const QString Grupo = QStringLiteral("MOVER");

// Appends one timestamped line. A log that cannot be opened is skipped, so logging never stops an
// installation.
void Registrar(const QString& raiz, const QString& texto)
{
    QFile log(Mover::LogArquivo(raiz));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + texto + QLatin1Char('\n')).toUtf8());
}
} // namespace

QString TInstrucoesMover::Arquivo(const QString& raizDados)
{
    return QDir(raizDados).filePath(QStringLiteral("tmp/Move_Atualizacao.ini"));
}

bool TInstrucoesMover::Gravar(const QString& arquivo, QString* erro) const
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // Removing the file first keeps keys from earlier instructions out of the new file, since
    // QSettings would merge with an existing one.
    QFile::remove(arquivo);
    {
        // The scope ends the QSettings object before the permissions change below.
        QSettings s(arquivo, QSettings::IniFormat);
        s.beginGroup(Grupo);
        s.setValue(QStringLiteral("Executavel"), Executavel);
        s.setValue(QStringLiteral("Argumentos"), Argumentos);
        s.setValue(QStringLiteral("Pid"), Pid);
        s.setValue(QStringLiteral("Config"), Config);
        s.setValue(QStringLiteral("RaizDados"), RaizDados);
        s.setValue(QStringLiteral("Origem"), Origem == TOrigem::Banco ? QStringLiteral("BANCO") : QStringLiteral("PACOTE"));
        s.setValue(QStringLiteral("Pacote"), Pacote);
        s.setValue(QStringLiteral("AssinaturaPacote"), QString::fromLatin1(AssinaturaPacote));
        s.setValue(QStringLiteral("VersaoPacote"), VersaoPacote);
        s.endGroup();
        s.sync();
        if (s.status() != QSettings::NoError) {
            if (erro)
                *erro = QStringLiteral("Não foi possível gravar %1.").arg(arquivo);
            return false;
        }
    }
    // Only the owner may read or write the file, since it names the executable to replace and the
    // package to install.
    QFile(arquivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

std::optional<TInstrucoesMover> TInstrucoesMover::Ler(const QString& arquivo, QString* erro)
{
    if (!QFileInfo(arquivo).isFile()) {
        if (erro)
            *erro = QStringLiteral("Instruções de atualização não encontradas: %1").arg(arquivo);
        return std::nullopt;
    }
    QSettings s(arquivo, QSettings::IniFormat);
    s.beginGroup(Grupo);
    TInstrucoesMover i;
    i.Executavel = s.value(QStringLiteral("Executavel")).toString();
    i.Argumentos = s.value(QStringLiteral("Argumentos")).toStringList();
    i.Pid = s.value(QStringLiteral("Pid")).toLongLong();
    i.Config = s.value(QStringLiteral("Config")).toString();
    i.RaizDados = s.value(QStringLiteral("RaizDados")).toString();
    // Any value other than PACOTE, including a missing key, reads as Banco.
    i.Origem = s.value(QStringLiteral("Origem")).toString() == u"PACOTE" ? TOrigem::Pacote : TOrigem::Banco;
    i.Pacote = s.value(QStringLiteral("Pacote")).toString();
    i.AssinaturaPacote = s.value(QStringLiteral("AssinaturaPacote")).toString().toLatin1();
    i.VersaoPacote = s.value(QStringLiteral("VersaoPacote")).toString();
    // Executavel is the only required key. Other missing keys keep their defaults, for example Pid
    // 0, which EsperarTermino treats as nothing to wait for.
    if (i.Executavel.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Instruções de atualização incompletas: %1").arg(arquivo);
        return std::nullopt;
    }
    return i;
}

namespace Mover {

QString FalhaArquivo(const QString& raizDados)
{
    return QDir(raizDados).filePath(QStringLiteral("tmp/Move_Atualizacao.falha"));
}

QString InstaladaArquivo(const QString& raizDados)
{
    return QDir(raizDados).filePath(QStringLiteral("tmp/Move_Atualizacao.instalada"));
}

QString LogArquivo(const QString& raizDados)
{
    return QDir(raizDados).filePath(QStringLiteral("tmp/Move_Atualizacao.log"));
}

bool EsperarTermino(qint64 pid, int limiteMs)
{
    // A pid of zero or less means there is nothing to wait for.
    if (pid <= 0)
        return true;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < limiteMs) {
#ifdef Q_OS_UNIX
        // Signal 0 only probes the process, and only ESRCH counts as ended. Other errors keep the
        // loop polling every 100 ms, about 600 times with the default 60000 ms limit.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return true;
#else
        return true;   // elsewhere the rename below fails while the program still runs
#endif
        QThread::msleep(100);
    }
    return false;
}

QString Substituir(const QString& executavel, const QByteArray& novo)
{
    const QString caminhoNovo = executavel + QStringLiteral(".novo");
    const QString anterior = executavel + QStringLiteral(".anterior");
    const QFileInfo atual(executavel);
    {
        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // no partial .novo.
        QSaveFile arquivo(caminhoNovo);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(novo) != novo.size() || !arquivo.commit())
            return QStringLiteral("Não foi possível gravar %1: %2").arg(caminhoNovo, arquivo.errorString());
    }
    // The current file's permissions are copied, so the replacement keeps its execute bits.
    QFile::setPermissions(caminhoNovo, atual.exists() ? atual.permissions()
                                                       : QFileDevice::Permissions(0x7755));
    // The old file stays where it is until the rename; the copy is the way back.
    QFile::remove(anterior);
    // A copy rather than a move keeps the executable in place until the rename.
    if (atual.exists() && !QFile::copy(executavel, anterior)) {
        QFile::remove(caminhoNovo);
        return QStringLiteral("Não foi possível guardar a versão anterior em %1.").arg(anterior);
    }
    // POSIX rename replaces the target in one step. When it fails, the original file and its
    // .anterior copy both stay.
    if (::rename(QFile::encodeName(caminhoNovo).constData(), QFile::encodeName(executavel).constData()) != 0) {
        // errno is read before QFile::remove can overwrite it.
        const QString motivo = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(caminhoNovo);
        return QStringLiteral("Não foi possível substituir %1: %2").arg(executavel, motivo);
    }
    return {};
}

bool Restaurar(const QString& executavel)
{
    const QString anterior = executavel + QStringLiteral(".anterior");
    if (!QFileInfo::exists(anterior))
        return false;
    // Moves the kept copy back over the executable, which uses the copy up.
    return ::rename(QFile::encodeName(anterior).constData(), QFile::encodeName(executavel).constData()) == 0;
}

std::optional<TArquivoNovo> Obter(const TInstrucoesMover& instrucoes, QString* erro)
{
    // The package's bytes, seal and version are taken as they are; verification happens in
    // Instalar.
    if (instrucoes.Origem == TInstrucoesMover::TOrigem::Pacote) {
        QFile pacote(instrucoes.Pacote);
        if (!pacote.open(QIODevice::ReadOnly)) {
            *erro = QStringLiteral("Pacote de atualização ilegível: %1").arg(instrucoes.Pacote);
            return std::nullopt;
        }
        return TArquivoNovo{pacote.readAll(), instrucoes.AssinaturaPacote, instrucoes.VersaoPacote};
    }
    TConfigIni config;
    if (!TConfigIni::Ler(instrucoes.Config, config, erro))
        return std::nullopt;
    try {
        TConexao conexao(config.ParaBanco(instrucoes.RaizDados));
        if (!conexao.Conectado()) {
            *erro = QStringLiteral("Erro ao conectar-se: ") + conexao.UltimoErro();
            return std::nullopt;
        }
        // The published row is read from the KV_Principal database.
        conexao.UsarBase(QStringLiteral("KV_Principal"));
        const auto publicado = TAtualizacoes(conexao).Ler(NomeExecutavelPublicado());
        // A row with empty bytes counts as nothing published.
        if (!publicado || publicado->Bytes.isEmpty()) {
            *erro = QStringLiteral("Nenhuma versão publicada de %1.").arg(NomeExecutavelPublicado());
            return std::nullopt;
        }
        return TArquivoNovo{publicado->Bytes, publicado->Assinatura, publicado->Versao};
    } catch (const TErroBanco& e) {
        *erro = QStringLiteral("Erro ao ler a versão publicada: ") + e.Mensagem();
        return std::nullopt;
    }
}

QString Executar(const TInstrucoesMover& instrucoes, const QByteArray& chavePublica, int esperaMs)
{
    QString erro;
    // A failed read leaves novo empty and erro set, so both paths reach the same failure handling
    // in Instalar.
    const auto novo = Obter(instrucoes, &erro);
    return Instalar(instrucoes, novo, erro, chavePublica, esperaMs);
}

QString Instalar(const TInstrucoesMover& instrucoes, const std::optional<TArquivoNovo>& novo, QString erro,
                 const QByteArray& chavePublica, int esperaMs)
{
    const QString raiz = instrucoes.RaizDados;
    // A reason left by an earlier attempt is removed, so the program does not show it after this
    // run.
    QFile::remove(FalhaArquivo(raiz));
    Assinatura::TManifesto manifesto;
    // The running version is the stamp of the file being replaced, not what anyone says it is.
    const QString emUso = GetBuildInfo(instrucoes.Executavel);
    // When novo is empty, erro keeps the read failure. ConferirArquivo returns empty on success
    // and fills manifesto.
    if (novo)
        erro = Assinatura::ConferirArquivo(novo->Bytes, novo->Assinatura, chavePublica,
                                           {NomeExecutavelPublicado(), novo->Versao, emUso}, &manifesto);
    // Whatever happens, the program has to be gone before its file changes or it starts again.
    const bool terminou = EsperarTermino(instrucoes.Pid, esperaMs);
    if (erro.isEmpty() && !terminou)
        erro = QStringLiteral("O Quelvora não terminou a tempo; a atualização não foi instalada.");
    if (erro.isEmpty())
        erro = Substituir(instrucoes.Executavel, novo->Bytes);
    if (erro.isEmpty()) {
        // Written before the new program starts, which reads it at once.
        QSaveFile instalada(InstaladaArquivo(raiz));
        if (instalada.open(QIODevice::WriteOnly))
            instalada.write("Versao=" + manifesto.Versao.toUtf8() + '\n');
        instalada.commit();
        if (!QProcess::startDetached(instrucoes.Executavel, instrucoes.Argumentos)) {
            // The new file does not start: the previous one goes back and starts instead.
            QFile::remove(InstaladaArquivo(raiz));
            // The failure path below then starts the executable again, which after Restaurar is
            // the previous version.
            Restaurar(instrucoes.Executavel);
            erro = QStringLiteral("A nova versão não pôde ser iniciada; a anterior foi restaurada.");
        }
    }
    if (erro.isEmpty()) {
        // A signed return gets an extra log line naming both versions.
        if (manifesto.Retorno)
            Registrar(raiz, QStringLiteral("Retorno assinado da versão %1 para a versão %2.").arg(emUso, manifesto.Versao));
        Registrar(raiz, QStringLiteral("Versão %1 instalada em %2.").arg(manifesto.Versao, instrucoes.Executavel));
        // The package is deleted only on success, so a failed attempt keeps it on disk.
        if (instrucoes.Origem == TInstrucoesMover::TOrigem::Pacote)
            QFile::remove(instrucoes.Pacote);
        return {};
    }
    // Every failure is logged and written to the .falha file, replacing its contents, for the
    // program to show at its next start.
    Registrar(raiz, erro);
    QFile falha(FalhaArquivo(raiz));
    if (falha.open(QIODevice::WriteOnly | QIODevice::Truncate))
        falha.write(erro.toUtf8());
    falha.close();
    if (terminou)
        QProcess::startDetached(instrucoes.Executavel, instrucoes.Argumentos);
    return erro;
}

} // namespace Mover
