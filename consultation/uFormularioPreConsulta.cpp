/*
 * Stores pre-consultation forms and their ordered fields. It keeps each form's field positions as
 * 1..n by adding only at the end, swapping neighbours and deleting only the last field. Every
 * write that depends on a prior read runs inside a TTransacao. New forms pass Travar the shared
 * name "preconsulta:formularios". Field changes pass it the per-form name from RecursoFormulario,
 * so AdicionarCampo, MoverCampo and ExcluirCampo use the same name for the same form. The
 * file-local helpers read one field and a form's highest position for those methods.
 */
#include "uFormularioPreConsulta.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

namespace {

// A field's form and position. When the field row is not found it keeps its defaults: Existe
// false, Formulario -1, Posicao 0.
struct TCampoLido {
    bool Existe = false;
    int Formulario = -1;
    int Posicao = 0;
};

// Takes the first row only; with no row it returns the default TCampoLido, so callers test Existe
// before using the rest.
TCampoLido LerCampo(TConexao& conexao, int ordemCampo)
{
    TConsulta q(conexao, QStringLiteral(
        "SELECT Ordem_Cadastro_PreConsulta, Posicao FROM KV_Clinica_Cadastro_PreConsulta_Campos WHERE Ordem = :ordem"));
    if (!q.Param(QStringLiteral("ordem"), ordemCampo).Abrir())
        return {};
    return {true, q.Inteiro(QStringLiteral("Ordem_Cadastro_PreConsulta")), q.Inteiro(QStringLiteral("Posicao"))};
}

// COALESCE makes a form with no fields give 0, so the next position becomes 1. The aggregate
// always yields one row, which is why the result of Abrir is not tested.
int UltimaPosicao(TConexao& conexao, int ordemFormulario)
{
    TConsulta q(conexao, QStringLiteral(
        "SELECT COALESCE(MAX(Posicao), 0) P FROM KV_Clinica_Cadastro_PreConsulta_Campos"
        " WHERE Ordem_Cadastro_PreConsulta = :formulario"));
    q.Param(QStringLiteral("formulario"), ordemFormulario).Abrir();
    return q.Inteiro(QStringLiteral("P"));
}

// One name per form, e.g. form 7 gives "preconsulta:formulario:7". All field writes on form 7 pass
// this same name to Travar.
QString RecursoFormulario(int ordemFormulario)
{
    return QStringLiteral("preconsulta:formulario:%1").arg(ordemFormulario);
}

} // namespace

TFormularioPreConsulta::TFormularioPreConsulta(TConexao& conexao) : FConexao(conexao) {}

QList<TLinhaFormularioPreConsulta> TFormularioPreConsulta::Pesquisar(const QString& texto)
{
    // "WHERE 1=1" lets the optional name filter be appended with a plain " AND ".
    QString sql = QStringLiteral(
        "SELECT Ordem, Nome, CASE Inativo WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo"
        " FROM KV_Clinica_Cadastro_PreConsulta WHERE 1=1");
    if (!texto.isEmpty())
        sql += QStringLiteral(" AND ") + FConexao.Dialeto().Contem(QStringLiteral("Nome"), QStringLiteral(":texto"));
    sql += QStringLiteral(" ORDER BY Ordem");
    TConsulta q(FConexao, sql);
    // The text is LIKE-escaped and wrapped in wildcards, so "ana" binds as "%ana%" and a '%' typed
    // by the user matches only itself.
    if (!texto.isEmpty())
        q.Param(QStringLiteral("texto"), QLatin1Char('%') + TDialeto::EscaparLike(texto) + QLatin1Char('%'));
    q.Executar();
    QList<TLinhaFormularioPreConsulta> linhas;
    while (q.Proximo())
        linhas.append({q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome")),
                       q.Texto(QStringLiteral("Inativo"))});
    return linhas;
}

TResultadoPreConsulta TFormularioPreConsulta::Gravar(int ordem, const QString& nome, bool inativo)
{
    if (nome.isEmpty())
        return TResultadoPreConsulta::Recusa(QStringLiteral("Informe a descrição!"));
    if (ordem != -1) {
        // Renaming is not checked for duplicates.
        TConsulta(FConexao, QStringLiteral(
            "UPDATE KV_Clinica_Cadastro_PreConsulta SET Nome = :nome, Inativo = :inativo WHERE Ordem = :ordem"))
            .Param(QStringLiteral("nome"), nome)
            .Param(QStringLiteral("inativo"), inativo ? 1 : 0)
            .Param(QStringLiteral("ordem"), ordem)
            .Executar();
        return TResultadoPreConsulta::Sucesso(ordem);
    }
    // A new name is checked and inserted under one lock name shared by all forms. This keeps the
    // existence test and the INSERT together.
    TTransacao transacao(FConexao);
    transacao.Travar(QStringLiteral("preconsulta:formularios"));
    // The duplicate test is an exact equality on Nome.
    TConsulta existe(FConexao, QStringLiteral("SELECT Ordem FROM KV_Clinica_Cadastro_PreConsulta WHERE Nome = :nome"));
    if (existe.Param(QStringLiteral("nome"), nome).Abrir())
        return TResultadoPreConsulta::Recusa(QStringLiteral("Descrição já existente!"));
    // RETURNING hands back the generated Ordem, which becomes the result's Numero.
    TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Clinica_Cadastro_PreConsulta (Nome) VALUES (:nome) RETURNING Ordem"));
    q.Param(QStringLiteral("nome"), nome).Abrir();
    const int nova = q.Inteiro(QStringLiteral("Ordem"));
    transacao.Confirmar();
    return TResultadoPreConsulta::Sucesso(nova);
}

QList<TCampoPreConsulta> TFormularioPreConsulta::Campos(int ordemFormulario)
{
    TConsulta q(FConexao, QStringLiteral(
        "SELECT Ordem, Posicao, Nome FROM KV_Clinica_Cadastro_PreConsulta_Campos"
        " WHERE Ordem_Cadastro_PreConsulta = :formulario ORDER BY Posicao"));
    q.Param(QStringLiteral("formulario"), ordemFormulario).Executar();
    QList<TCampoPreConsulta> campos;
    while (q.Proximo())
        campos.append({q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Posicao")),
                       q.Texto(QStringLiteral("Nome"))});
    return campos;
}

TResultadoPreConsulta TFormularioPreConsulta::AdicionarCampo(int ordemFormulario, const QString& nome)
{
    if (nome.isEmpty())
        return TResultadoPreConsulta::Recusa(QStringLiteral("Informe o campo!"));
    // Forms are numbered from 1; a lower number means an unsaved form, refused with an empty
    // message.
    if (ordemFormulario < 1)
        return TResultadoPreConsulta::Recusa(QString());   // the field panel is hidden until the form is saved
    TTransacao transacao(FConexao);
    transacao.Travar(RecursoFormulario(ordemFormulario));
    TConsulta existe(FConexao, QStringLiteral(
        "SELECT Ordem FROM KV_Clinica_Cadastro_PreConsulta_Campos"
        " WHERE Ordem_Cadastro_PreConsulta = :formulario AND Nome = :nome"));
    existe.Param(QStringLiteral("formulario"), ordemFormulario).Param(QStringLiteral("nome"), nome);
    if (existe.Abrir())
        return TResultadoPreConsulta::Recusa(QStringLiteral("Campo já existente!"));
    // Computed after the lock, so two additions to one form get consecutive positions. For
    // example, fields at 1..3 give the new one 4.
    const int posicao = UltimaPosicao(FConexao, ordemFormulario) + 1;
    TConsulta(FConexao, QStringLiteral(
        "INSERT INTO KV_Clinica_Cadastro_PreConsulta_Campos (Posicao, Ordem_Cadastro_PreConsulta, Nome)"
        " VALUES (:posicao, :formulario, :nome)"))
        .Param(QStringLiteral("posicao"), posicao)
        .Param(QStringLiteral("formulario"), ordemFormulario)
        .Param(QStringLiteral("nome"), nome)
        .Executar();
    transacao.Confirmar();
    return TResultadoPreConsulta::Sucesso(posicao);
}

TResultadoPreConsulta TFormularioPreConsulta::MoverCampo(int ordemCampo, bool paraCima)
{
    // This read happens only to learn the form for the lock name.
    const TCampoLido antes = LerCampo(FConexao, ordemCampo);
    if (!antes.Existe)
        return TResultadoPreConsulta::Sucesso(0);
    TTransacao transacao(FConexao);
    transacao.Travar(RecursoFormulario(antes.Formulario));
    // The field is read again under the lock because its position may have changed since the first
    // read.
    const TCampoLido campo = LerCampo(FConexao, ordemCampo);
    // The nearest field on the chosen side. Up means the highest position below this one; down
    // means the lowest position above it. With fields at 1, 2 and 3, moving 2 up finds 1.
    TConsulta vizinho(FConexao, QStringLiteral(
        "SELECT Ordem, Posicao FROM KV_Clinica_Cadastro_PreConsulta_Campos"
        " WHERE Ordem_Cadastro_PreConsulta = :formulario AND Posicao %1 :posicao"
        " ORDER BY Posicao %2 LIMIT 1")
        .arg(paraCima ? QStringLiteral("<") : QStringLiteral(">"),
             paraCima ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    vizinho.Param(QStringLiteral("formulario"), campo.Formulario).Param(QStringLiteral("posicao"), campo.Posicao);
    // No neighbour means the field is already first (up) or last (down): nothing changes and
    // Numero is 0.
    if (!vizinho.Abrir())
        return TResultadoPreConsulta::Sucesso(0);
    const int ordemVizinho = vizinho.Inteiro(QStringLiteral("Ordem"));
    const int posicaoVizinho = vizinho.Inteiro(QStringLiteral("Posicao"));
    // Rows holding position 0 are left where they are.
    if (campo.Posicao == 0 || posicaoVizinho == 0)
        return TResultadoPreConsulta::Sucesso(0);
    auto gravar = [&](int ordem, int posicao) {
        TConsulta(FConexao, QStringLiteral(
            "UPDATE KV_Clinica_Cadastro_PreConsulta_Campos SET Posicao = :posicao WHERE Ordem = :ordem"))
            .Param(QStringLiteral("posicao"), posicao)
            .Param(QStringLiteral("ordem"), ordem)
            .Executar();
    };
    // The two positions are swapped: in the example the moved field takes 1 and its neighbour
    // takes 2, so the set stays 1..n.
    gravar(ordemCampo, posicaoVizinho);
    gravar(ordemVizinho, campo.Posicao);
    transacao.Confirmar();
    return TResultadoPreConsulta::Sucesso(1);
}

TResultadoPreConsulta TFormularioPreConsulta::VerificarExclusao(int ordemCampo)
{
    const TCampoLido campo = LerCampo(FConexao, ordemCampo);
    if (!campo.Existe)
        return TResultadoPreConsulta::Recusa(QString());
    // Only the field at the form's highest position passes. With fields at 1..3, the one at 2 is
    // refused until moved to 3.
    if (campo.Posicao != UltimaPosicao(FConexao, campo.Formulario))
        return TResultadoPreConsulta::Recusa(
            QStringLiteral("Antes de excluir você deve mover o registro para o final!"));
    return TResultadoPreConsulta::Sucesso();
}

TResultadoPreConsulta TFormularioPreConsulta::ExcluirCampo(int ordemCampo)
{
    // A field already gone counts as done, with Numero 0.
    const TCampoLido antes = LerCampo(FConexao, ordemCampo);
    if (!antes.Existe)
        return TResultadoPreConsulta::Sucesso(0);
    TTransacao transacao(FConexao);
    transacao.Travar(RecursoFormulario(antes.Formulario));
    // The check is repeated under the form's lock. This keeps the field last up to the DELETE, so
    // positions stay without gaps.
    const TResultadoPreConsulta verificacao = VerificarExclusao(ordemCampo);
    if (!verificacao)
        return verificacao;
    TConsulta(FConexao, QStringLiteral("DELETE FROM KV_Clinica_Cadastro_PreConsulta_Campos WHERE Ordem = :ordem"))
        .Param(QStringLiteral("ordem"), ordemCampo)
        .Executar();
    transacao.Confirmar();
    return TResultadoPreConsulta::Sucesso(1);
}
