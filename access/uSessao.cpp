/*
 * Holds the signed-in user's state in FSessao and the database steps around signing in.
 * BuscarUsuario loads a user by code, together with the profile flags, the unit and the cashier.
 * ConfereSenha and Confirmar then check the typed password against the stored form, and Confirmar
 * also records the unit in use. The remaining methods change the password and the nickname, and
 * list active units and users.
 */
#include "uSessao.h"

#include "app/uSenha.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

#ifndef QUELVORA_SENHA_ADMIN_PADRAO
// SenhaPadrao compares the typed text with the value of this macro, and this definition is used
// only when the macro is not already defined.
#define QUELVORA_SENHA_ADMIN_PADRAO ""
#endif

QList<TSessao::TUnidade> TSessao::Unidades()
{
    QList<TUnidade> unidades;
    // Only active units, ordered by Ordem.
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Nome From KV_Unidades_Atendimento Where Inativo = 0 Order by Ordem"));
    q.Executar();
    while (q.Proximo())
        unidades.append({q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome"))});
    return unidades;
}

void TSessao::LimparUsuario(bool encontrado)
{
    FSessao.FOrdem_Usuario = QStringLiteral("-1");
    FSessao.FCodigo_Usuario.clear();
    FSessao.FNome_Usuario.clear();
    FSessao.FApelido_Usuario.clear();
    FSessao.FTipo_Usuario.clear();
    FSessao.FSenha_Usuario.clear();
    // encontrado separates a typed but unknown or inactive code, which gets unit "0", from a blank
    // code, which gets an empty unit.
    FSessao.FOrdem_Unidade_Usuario = encontrado ? QStringLiteral("0") : QString();
    FSessao.FNome_Unidade.clear();
    FSessao.FInativo_Unidade.clear();
    FSessao.FOrdem_Perfil = QStringLiteral("-1");
    FSessao.FOrdem_Caixa = QStringLiteral("-1");
    FSessao.FDentista = false;
}

TSessao::TBusca TSessao::BuscarUsuario(const QString& codigo, QString* rotulo)
{
    // The label is cleared first, so a blank code returns with it empty.
    if (rotulo)
        rotulo->clear();
    if (codigo.trimmed().isEmpty()) {
        LimparUsuario(false);
        return TBusca::Vazio;
    }
    TConsulta q(FConexao, QStringLiteral(
        "Select U.Ordem, U.Apelido, U.Nome, U.Senha, U.Inativo, U.Ordem_Perfil_Usuario, U.Tipo, P.Nome Perfil, "
        "P.CadastraUsuario, P.CadastraPaciente, P.CadastroBasico, P.ParametrosTela, P.PreConsulta, P.Consulta, "
        "P.Atendimento, P.DigitalizaFichaCliente, P.ExibirTelaChamado, P.Edita_Pagamento, P.Administrador, P.GeradorRelatorios, "
        "A.Ordem Ordem_Unidade_Usuario, A.Nome Nome_Unidade, A.Cor Cor_Unidade, COALESCE(A.Inativo, 0) Inativo_Unidade, "
        "COALESCE(E.Dentista, 0) Dentista, U.Ordem_Caixa "
        "From KV_Clinica_Usuario U "
        "Left Join KV_Clinica_Perfil_Usuario P On P.Ordem = U.Ordem_Perfil_Usuario "
        "Left Join KV_Unidades_Atendimento A On U.Ordem_Unidade_Atendimento = A.Ordem "
        "Left Join KV_Clinica_Especialidade E On E.Ordem = U.Ordem_Especialidade "
        "Where U.Codigo = :codigo"));
    bool numero = false;
    const int valor = codigo.trimmed().toInt(&numero);
    // A code that is not a whole number, such as "12a", returns NaoEncontrado without opening the
    // query, because || stops before Param runs.
    if (!numero || !q.Param(QStringLiteral("codigo"), valor).Abrir()) {
        LimparUsuario(true);
        if (rotulo)
            *rotulo = QStringLiteral("Usuário não encontrado!");
        return TBusca::NaoEncontrado;
    }
    // An inactive user is reported as such, and the session keeps none of that user's data.
    if (q.Bool(QStringLiteral("Inativo"))) {
        LimparUsuario(true);
        if (rotulo)
            *rotulo = QStringLiteral("Usuário Inativo!");
        return TBusca::Inativo;
    }
    FSessao.FOrdem_Usuario = q.Texto(QStringLiteral("Ordem"));
    FSessao.FCodigo_Usuario = codigo.trimmed();
    FSessao.FApelido_Usuario = q.Texto(QStringLiteral("Apelido"));
    FSessao.FNome_Usuario = q.Texto(QStringLiteral("Nome"));
    // Only the stored form is kept; the typed password is checked against it.
    FSessao.FSenha_Usuario = q.Texto(QStringLiteral("Senha"));
    FSessao.FOrdem_Perfil = q.Texto(QStringLiteral("Ordem_Perfil_Usuario"));
    FSessao.FTipo_Usuario = q.Texto(QStringLiteral("Tipo"));
    FSessao.FNome_Perfil = q.Texto(QStringLiteral("Perfil"));
    FSessao.FCadastraUsuario_Perfil = q.Bool(QStringLiteral("CadastraUsuario"));
    FSessao.FCadastraPaciente_Perfil = q.Bool(QStringLiteral("CadastraPaciente"));
    FSessao.FCadastroBasico_Perfil = q.Bool(QStringLiteral("CadastroBasico"));
    FSessao.FParametrosTela_Perfil = q.Bool(QStringLiteral("ParametrosTela"));
    FSessao.FPreConsulta_Perfil = q.Bool(QStringLiteral("PreConsulta"));
    FSessao.FAtendimento_Perfil = q.Bool(QStringLiteral("Atendimento"));
    FSessao.FDigitalizaFichaCliente_Perfil = q.Bool(QStringLiteral("DigitalizaFichaCliente"));
    FSessao.FExibirTelaChamado = q.Bool(QStringLiteral("ExibirTelaChamado"));
    FSessao.FEdita_Pagamento = q.Bool(QStringLiteral("Edita_Pagamento"));
    FSessao.FAdministrador = q.Bool(QStringLiteral("Administrador"));
    FSessao.FGeradorRelatorios = q.Bool(QStringLiteral("GeradorRelatorios"));
    // With no unit linked, the left join gives NULL here and the session stores "0".
    FSessao.FOrdem_Unidade_Usuario = q.Nulo(QStringLiteral("Ordem_Unidade_Usuario")) ? QStringLiteral("0")
                                                                                      : q.Texto(QStringLiteral("Ordem_Unidade_Usuario"));
    FSessao.FNome_Unidade = q.Texto(QStringLiteral("Nome_Unidade"));
    // COALESCE makes a missing unit count as active, which gives "False".
    FSessao.FInativo_Unidade = q.Bool(QStringLiteral("Inativo_Unidade")) ? QStringLiteral("True") : QStringLiteral("False");
    FSessao.FDentista = q.Bool(QStringLiteral("Dentista"));
    // A NULL cashier becomes "-1", the same value LimparUsuario uses.
    FSessao.FOrdem_Caixa = q.Nulo(QStringLiteral("Ordem_Caixa")) ? QStringLiteral("-1") : q.Texto(QStringLiteral("Ordem_Caixa"));
    if (rotulo)
        *rotulo = FSessao.FNome_Usuario;
    return TBusca::Encontrado;
}

bool TSessao::ConfereSenha(const QString& senha) const
{
    // With no user logged in, the password is never checked and the result is false.
    return FSessao.Logado() && TSenhaUsuario::Verificar(FSessao.FSenha_Usuario, senha);
}

TSessao::TConfirmacao TSessao::Confirmar(const QString& senha, int ordemUnidade)
{
    // The checks run in a fixed order. A wrong password on an inactive unit therefore reports
    // FalhaLogin, not UnidadeInativa.
    if (!FSessao.Logado())
        return TConfirmacao::Ignorado;
    if (!ConfereSenha(senha))
        return TConfirmacao::FalhaLogin;
    if (FSessao.FInativo_Unidade == u"True")
        return TConfirmacao::UnidadeInativa;
    // A negative unit is stored as "0", so -1 gives "0" and 3 gives "3". The unit is recorded only
    // after the password and unit checks pass.
    FSessao.FOrdem_Unidade_Logada = QString::number(ordemUnidade < 0 ? 0 : ordemUnidade);
    // When Legada reports the stored form as old, it is replaced by a fresh Gerar hash of the
    // password just verified, in both the table and the session.
    if (TSenhaUsuario::Legada(FSessao.FSenha_Usuario)) {
        const QString hash = TSenhaUsuario::Gerar(senha);
        TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Usuario Set Senha = :s Where Ordem = :o"))
            .Param(QStringLiteral("s"), hash)
            .Param(QStringLiteral("o"), FSessao.OrdemUsuario())
            .Executar();
        FSessao.FSenha_Usuario = hash;
    }
    return TConfirmacao::Ok;
}

bool TSessao::SenhaPadrao(const QString& senha) const
{
    return senha == QStringLiteral(QUELVORA_SENHA_ADMIN_PADRAO);
}

QString TSessao::ValidarNovaSenha(const QString& nova, const QString& repetir)
{
    // Length counts QChar units, and both fields must have at least 3. For example, "ab" is
    // refused before the equality test.
    if (nova.size() < 3 || repetir.size() < 3)
        return QStringLiteral("Mínimo de 3 caracteres!");
    if (nova != repetir)
        return QStringLiteral("As senhas devem ser iguais!");
    return {};
}

QString TSessao::AlterarSenha(const QString& atual, const QString& nova, const QString& repetir)
{
    // The current password is checked first, so a wrong one returns before the new pair is
    // validated.
    if (!ConfereSenha(atual))
        return QStringLiteral("Falha no login");
    const QString recusa = ValidarNovaSenha(nova, repetir);
    if (!recusa.isEmpty())
        return recusa;
    // Only the hashing and the update are inside try. Any std::exception there becomes a failure
    // message, and the session's stored form is then left unchanged.
    try {
        const QString hash = TSenhaUsuario::Gerar(nova);
        TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Usuario Set Senha = :s Where Ordem = :o"))
            .Param(QStringLiteral("s"), hash)
            .Param(QStringLiteral("o"), FSessao.OrdemUsuario())
            .Executar();
        FSessao.FSenha_Usuario = hash;
    } catch (const std::exception&) {
        return QStringLiteral("Erro na alteração da senha!");
    }
    // Success is also reported as text, so callers tell outcomes apart by the message.
    return QStringLiteral("Senha alterada com sucesso!");
}

void TSessao::GravarApelido(const QString& apelido)
{
    // The nickname is cut to 20 characters in both the table and the session, so the two match.
    TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Usuario Set Apelido = :a Where Ordem = :o"))
        .Param(QStringLiteral("a"), apelido.left(20))
        .Param(QStringLiteral("o"), FSessao.OrdemUsuario())
        .Executar();
    FSessao.FApelido_Usuario = apelido.left(20);
}

QList<TSessao::TUsuarioLista> TSessao::ListarUsuarios()
{
    QList<TUsuarioLista> lista;
    // The inner join leaves out users whose profile row is missing, and the list is further
    // limited to active users with Usar_Sistema = 1, ordered by name.
    TConsulta q(FConexao, QStringLiteral(
        "Select U.Codigo, U.Nome, P.Nome Perfil From KV_Clinica_Usuario U "
        "Inner Join KV_Clinica_Perfil_Usuario P On P.Ordem = U.Ordem_Perfil_Usuario "
        "Where U.Inativo = 0 and U.Usar_Sistema = 1 Order by U.Nome"));
    q.Executar();
    while (q.Proximo())
        lista.append({q.Texto(QStringLiteral("Codigo")), q.Texto(QStringLiteral("Nome")), q.Texto(QStringLiteral("Perfil"))});
    return lista;
}
