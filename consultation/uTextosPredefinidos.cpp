/*
 * Reads and writes the predefined-text catalogue: types, and the titled RTF texts filed under each
 * type. Every method issues its own statement through TConexao with no transaction, so each change
 * stands alone. Names and titles are trimmed, upper-cased and cut before writing, and a blank one
 * is ignored rather than refused. Text bodies travel as Latin-1 in both directions, so GravarTexto
 * and Textos must keep the same conversion.
 */
#include "uTextosPredefinidos.h"

#include "platform/db/uConsulta.h"

QList<TTipoTexto> TTextosPredefinidos::Tipos()
{
    // Types come back ordered by name, not by Ordem.
    TConsulta q(FConexao, QStringLiteral("SELECT Ordem, Nome FROM KV_Clinica_Texto_Pre_Definido_Tipo ORDER BY Nome"));
    q.Executar();
    QList<TTipoTexto> r;
    while (q.Proximo())
        r << TTipoTexto{q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome"))};
    return r;
}

QList<TTextoPredefinido> TTextosPredefinidos::Textos(int tipo)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Ordem, Titulo, Texto, Publica FROM KV_Clinica_Texto_Pre_Definido"
                                         " WHERE Ordem_Tipo = :t ORDER BY Titulo"));
    q.Param(QStringLiteral("t"), tipo).Executar();
    QList<TTextoPredefinido> r;
    while (q.Proximo()) {
        // A NULL Publica counts as public, the same as the default of the TTextoPredefinido field.
        const QVariant publica = q.Valor(QStringLiteral("Publica"));
        // The body is RTF kept in a text column: our writer's output is 7-bit.
        r << TTextoPredefinido{q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Titulo")),
                               q.Texto(QStringLiteral("Texto")).toLatin1(),
                               publica.isNull() || TDialeto::LerBool(publica)};
    }
    return r;
}

TResultadoConsulta TTextosPredefinidos::IncluirTipo(const QString& nome)
{
    // E.g. "  receita " becomes "RECEITA", and anything past 40 characters is dropped. A name that
    // is blank after trimming returns success with Numero -1, which the caller can tell apart from
    // a real new Ordem.
    const QString n = nome.trimmed().toUpper().left(40);
    if (n.isEmpty())
        return TResultadoConsulta::Sucesso(-1);
    // The new Ordem comes back through RETURNING and is read from the row Abrir positions on.
    TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Clinica_Texto_Pre_Definido_Tipo (Nome) VALUES (:n) RETURNING Ordem"));
    q.Param(QStringLiteral("n"), n).Abrir();
    return TResultadoConsulta::Sucesso(q.Inteiro(QStringLiteral("Ordem")));
}

TResultadoConsulta TTextosPredefinidos::ExcluirTipo(int tipo)
{
    // One referencing text is enough to refuse, so LIMIT 1 stops the scan there; the type is
    // deleted only when none exists.
    TConsulta uso(FConexao, QStringLiteral("SELECT Ordem FROM KV_Clinica_Texto_Pre_Definido WHERE Ordem_Tipo = :t LIMIT 1"));
    if (uso.Param(QStringLiteral("t"), tipo).Abrir())
        return TResultadoConsulta::Recusa(QStringLiteral("Tipo em uso!"));
    TConsulta(FConexao, QStringLiteral("DELETE FROM KV_Clinica_Texto_Pre_Definido_Tipo WHERE Ordem = :t"))
        .Param(QStringLiteral("t"), tipo)
        .Executar();
    return TResultadoConsulta::Sucesso();
}

TResultadoConsulta TTextosPredefinidos::IncluirTitulo(int tipo, const QString& titulo)
{
    const QString t = titulo.trimmed().toUpper().left(30);
    // A negative type means none is selected; like a blank title it returns success with Numero -1
    // and inserts nothing.
    if (t.isEmpty() || tipo < 0)
        return TResultadoConsulta::Sucesso(-1);
    // Only type and title are given here; the body is written later through GravarTexto.
    TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Clinica_Texto_Pre_Definido (Ordem_Tipo, Titulo) VALUES (:t, :n)"
                                         " RETURNING Ordem"));
    q.Param(QStringLiteral("t"), tipo).Param(QStringLiteral("n"), t).Abrir();
    return TResultadoConsulta::Sucesso(q.Inteiro(QStringLiteral("Ordem")));
}

void TTextosPredefinidos::ExcluirTexto(int texto)
{
    // Removes the row itself rather than marking it.
    TConsulta(FConexao, QStringLiteral("DELETE FROM KV_Clinica_Texto_Pre_Definido WHERE Ordem = :o"))
        .Param(QStringLiteral("o"), texto)
        .Executar();
}

void TTextosPredefinidos::GravarTexto(int texto, const QByteArray& rtf)
{
    // Stored as a string in a text column; Textos reverses this with toLatin1, so each byte maps
    // to one character and back.
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Texto_Pre_Definido SET Texto = :t WHERE Ordem = :o"))
        .Param(QStringLiteral("t"), QString::fromLatin1(rtf))
        .Param(QStringLiteral("o"), texto)
        .Executar();
}

void TTextosPredefinidos::DefinirPublica(int texto, bool publica)
{
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Texto_Pre_Definido SET Publica = :p WHERE Ordem = :o"))
        .Param(QStringLiteral("p"), publica)
        .Param(QStringLiteral("o"), texto)
        .Executar();
}

void TTextosPredefinidos::RenomearTitulo(int texto, const QString& titulo)
{
    // A title that is blank after trimming leaves the stored title as it was; others are
    // capitalised and cut to 30 characters, as in IncluirTitulo.
    const QString t = titulo.trimmed().toUpper().left(30);
    if (t.isEmpty())
        return;
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Texto_Pre_Definido SET Titulo = :t WHERE Ordem = :o"))
        .Param(QStringLiteral("t"), t)
        .Param(QStringLiteral("o"), texto)
        .Executar();
}

QList<TTextoPredefinido> TTextosPredefinidos::Filtrar(const QList<TTextoPredefinido>& textos, const QString& busca)
{
    // An empty search returns the input list as is; otherwise the order is kept and only titles
    // containing busca in any letter case remain, e.g. "ate" keeps "ATESTADO".
    if (busca.isEmpty())
        return textos;
    QList<TTextoPredefinido> r;
    for (const TTextoPredefinido& t : textos)
        if (t.Titulo.contains(busca, Qt::CaseInsensitive))
            r << t;
    return r;
}
