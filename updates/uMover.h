#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the program leaves for the mover before it ends: the mover itself takes no
// arguments (it is started like any program), so it reads this file from tmp/ under
// the data root.
struct TInstrucoesMover {
    QString Executavel;          // the program file to replace
    QStringList Argumentos;      // to start it again with
    qint64 Pid = 0;              // the program's process, to wait for
    QString Config;              // Config.ini, for the database source
    QString RaizDados;
    // Where the new file comes from: the published row of the database, or a package
    // downloaded by the online check (with its signature).
    enum class TOrigem { Banco, Pacote } Origem = TOrigem::Banco;
    QString Pacote;
    QByteArray AssinaturaPacote;   // the package's seal
    QString VersaoPacote;          // the version the package was offered as

    static QString Arquivo(const QString& raizDados);
    bool Gravar(const QString& arquivo, QString* erro = nullptr) const;
    static std::optional<TInstrucoesMover> Ler(const QString& arquivo, QString* erro = nullptr);
};

// The mover's work, apart from its main so tests run it in process.
namespace Mover {

// Waits until the process has ended; false after `limiteMs`.
bool EsperarTermino(qint64 pid, int limiteMs);

// Replaces `executavel` by `novo` without a moment in which the program is missing:
// the new bytes are written and flushed beside it, the old file is kept as
// "<executavel>.anterior", then the new one is renamed over it. Returns why it could
// not, and then the old executable is untouched.
QString Substituir(const QString& executavel, const QByteArray& novo);
// Puts the kept previous file back; false when there is none.
bool Restaurar(const QString& executavel);

// The new file and its signature from where the instructions say; the reason when they
// cannot be read.
struct TArquivoNovo {
    QByteArray Bytes;
    QByteArray Assinatura;   // the seal
    QString Versao;          // the version it is published under
};
std::optional<TArquivoNovo> Obter(const TInstrucoesMover& instrucoes, QString* erro);

// Everything: read, verify with `chavePublica` (the seal must name the published version,
// newer than the installed program's stamp unless it is a signed return), wait for the
// program, replace, start it again, and record the version installed (VersaoInstalada
// file) so the program can tell when it did not start as that version. Any failure leaves the old executable in place (and starts it again) and returns
// the reason, also written to FalhaArquivo() for the program to show at its next start.
QString Executar(const TInstrucoesMover& instrucoes, const QByteArray& chavePublica, int esperaMs = 60000);
// The same once the new file was read (or `erroLeitura` says why it could not be).
QString Instalar(const TInstrucoesMover& instrucoes, const std::optional<TArquivoNovo>& novo, QString erroLeitura,
                 const QByteArray& chavePublica, int esperaMs = 60000);

QString FalhaArquivo(const QString& raizDados);
// "Versao=<installed version>" after a successful installation; see TAtualizacaoEstacao.
QString InstaladaArquivo(const QString& raizDados);
QString LogArquivo(const QString& raizDados);

} // namespace Mover
