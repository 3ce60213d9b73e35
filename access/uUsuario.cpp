/*
 * Reads, validates and writes the user registry and the tables that hang off a user: working
 * hours, cash register rights and chat profiles. Read methods build parameterised SQL and run it
 * through TConsulta. They either return the executed query for a grid or map its rows into
 * TUsuario or TItem lists. Writes that must not collide (a new user's code, a working hour, a
 * rights row, a chat profile) run inside one TTransacao: they take a named lock with Travar where
 * duplicates are possible, check, write, and only then Confirmar. Failures meant for a form come
 * back as TFalha naming the field to focus, while Gravar and AlternarPermissaoCaixa throw
 * TErroBanco.
 */
#include "uUsuario.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "app/uSenha.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uMoeda.h"
#include "platform/db/uTransacao.h"

#include <QTime>

namespace {

// Empty or unreadable thresholds are stored as -1 ("none").
int Limite(const QString& texto)
{
    bool ok = false;
    // Trims and parses as a whole number: " 7 " gives 7, while "", "abc" and "-2" all give -1, the
    // value TextoLimite turns back into an empty field.
    const int v = texto.trimmed().toInt(&ok);
    return ok && v >= 0 ? v : -1;
}

QString TextoLimite(const QVariant& v)
{
    // NULL and any negative stored value, including the -1 written through Limite, show as an
    // empty field; a stored 3 shows as "3".
    if (v.isNull() || v.toInt() < 0)
        return {};
    return QString::number(v.toInt());
}

QTime Hora(const QString& texto)
{
    // Text that does not match hh:mm gives an invalid QTime, which LancarHorario treats as not
    // informed.
    return QTime::fromString(texto.trimmed(), QStringLiteral("hh:mm"));
}

} // namespace

// --- registry ----------------------------------------------------------------------------

TConsulta TUsuarios::Pesquisar(const TFiltro& filtro)
{
    // Where 1=1 lets every optional filter below append itself as " and ..." without tracking
    // whether it is the first condition.
    QString sql = QStringLiteral(
        "Select U.Ordem, U.Codigo, U.Apelido, U.Nome, U.CRM, U.Ordem_Perfil_Usuario, U.Ordem_Especialidade,"
        " U.Ordem_PreConsulta,"
        " CASE U.Usar_Sistema WHEN 0 THEN 'Não' ELSE 'Sim' END Usar_Sistema,"
        " CASE U.Inativo WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo,"
        " P.Nome Perfil, E.Nome Especialidade, U.Avisar_T_Normais_Dia, U.Avisar_T_Retornos_Dia,"
        " COALESCE(U.Ordem_Unidade_Atendimento, -1) Ordem_Unidade_Atendimento, UA.Nome Unidade,"
        " COALESCE(U.Restringir_Agendar_Unidade, 0) Restringir_Agendar_Unidade, COALESCE(U.Tipo, '0') Tipo,"
        " U.Ordem_Caixa, U.Valor_Consulta"
        " From KV_Clinica_Usuario U"
        " Left Join KV_Clinica_Perfil_Usuario P On P.Ordem = U.Ordem_Perfil_Usuario"
        " Left Join KV_Clinica_Especialidade E On E.Ordem = U.Ordem_Especialidade"
        " Left Join KV_Clinica_Cadastro_PreConsulta PC On PC.Ordem = U.Ordem_PreConsulta"
        " Left Join KV_Unidades_Atendimento UA On UA.Ordem = U.Ordem_Unidade_Atendimento"
        " Where 1=1");
    QVariantMap p;
    if (filtro.SoComEspecialidade)
        sql += QStringLiteral(" and E.Nome is not null");
    const QString t = filtro.Texto.trimmed();
    // A purely numeric text is taken as an exact code, so "42" matches only Codigo 42 and never a
    // name containing 42; any other non-empty text searches name and nickname.
    if (TGerais::IsNumeric(t)) {
        sql += QStringLiteral(" and U.Codigo = :codigo");
        p.insert(QStringLiteral("codigo"), t.toLongLong());
    } else if (!t.isEmpty()) {
        const TDialeto& d = FConexao.Dialeto();
        // The same pattern is bound under two names, one per placeholder; the typed text is
        // escaped before being wrapped, so "Ana" is bound as "%Ana%".
        sql += QStringLiteral(" and (") + d.Contem(QStringLiteral("U.Nome"), QStringLiteral(":texto"))
            + QStringLiteral(" or ") + d.Contem(QStringLiteral("U.Apelido"), QStringLiteral(":texto2")) + QLatin1Char(')');
        const QString padrao = QLatin1Char('%') + TDialeto::EscaparLike(t) + QLatin1Char('%');
        p.insert(QStringLiteral("texto"), padrao);
        p.insert(QStringLiteral("texto2"), padrao);
    }
    // Zero or negative profile and specialty mean any, matching the -1 defaults of TFiltro.
    if (filtro.Perfil > 0) {
        sql += QStringLiteral(" and U.Ordem_Perfil_Usuario = :perfil");
        p.insert(QStringLiteral("perfil"), filtro.Perfil);
    }
    if (filtro.Especialidade > 0) {
        sql += QStringLiteral(" and U.Ordem_Especialidade = :especialidade");
        p.insert(QStringLiteral("especialidade"), filtro.Especialidade);
    }
    sql += QStringLiteral(" Order by U.Codigo");
    TConsulta q(FConexao, sql);
    q.Params(p);
    q.Executar();
    // The query comes back already executed, ready to be read row by row.
    return q;
}

TConsulta TUsuarios::DiasAtendidos(int ordemUsuario)
{
    // The LEFT JOIN keeps hours whose unit row is missing; their Unidade is then NULL.
    TConsulta q(FConexao, QStringLiteral(
                              "Select SUBSTR(UA.Nome, 1, 8) Unidade, UH.Dia_Semana Dia, UH.HoraChegada Chegada,"
                              " UH.HoraSaida Saida, UH.Ordem"
                              " From KV_Clinica_Usuario_Horarios UH"
                              " Left Join KV_Unidades_Atendimento UA On UA.Ordem = UH.Ordem_Unidade_Atendimento"
                              " Where UH.Ordem_Usuario = :usuario"
                              " Order by UH.Ordem_Unidade_Atendimento, UH.Dia_Semana"));
    q.Param(QStringLiteral("usuario"), ordemUsuario);
    q.Executar();
    return q;
}

std::optional<TUsuarios::TUsuario> TUsuarios::Ler(int ordem)
{
    TConsulta q(FConexao, QStringLiteral(
                              "Select Ordem, Codigo, Apelido, Nome, Usar_Sistema, Inativo, Ordem_Perfil_Usuario,"
                              " Ordem_Especialidade, Ordem_PreConsulta, Ordem_Unidade_Atendimento, Ordem_Caixa,"
                              " Restringir_Agendar_Unidade, Tipo, Avisar_T_Normais_Dia, Avisar_T_Retornos_Dia, CRM,"
                              " Valor_Consulta, CPF"
                              " From KV_Clinica_Usuario Where Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordem);
    // When Abrir returns false for that Ordem the result is nullopt rather than a default
    // TUsuario.
    if (!q.Abrir())
        return std::nullopt;
    // Optional reference columns read as -1 when NULL, the same "none" value TUsuario uses by
    // default and Gravar writes back.
    auto ref = [&](const char* coluna) {
        const QVariant v = q.Valor(QLatin1String(coluna));
        return v.isNull() ? -1 : v.toInt();
    };
    TUsuario u;
    u.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    u.Codigo = q.Inteiro(QStringLiteral("Codigo"));
    u.Apelido = q.Texto(QStringLiteral("Apelido"));
    u.Nome = q.Texto(QStringLiteral("Nome"));
    u.UsarSistema = q.Bool(QStringLiteral("Usar_Sistema"));
    u.Inativo = q.Bool(QStringLiteral("Inativo"));
    u.Perfil = ref("Ordem_Perfil_Usuario");
    u.Especialidade = ref("Ordem_Especialidade");
    u.PreConsulta = ref("Ordem_PreConsulta");
    u.Unidade = ref("Ordem_Unidade_Atendimento");
    u.Caixa = ref("Ordem_Caixa");
    u.RestringirUnidade = q.Bool(QStringLiteral("Restringir_Agendar_Unidade"));
    // Tipo is stored as text, so it is parsed and clamped to 0..2: "5" reads as 2 and a
    // non-numeric value as 0.
    u.Tipo = qBound(0, q.Texto(QStringLiteral("Tipo")).toInt(), 2);
    u.AvisarNormais = TextoLimite(q.Valor(QStringLiteral("Avisar_T_Normais_Dia")));
    u.AvisarRetornos = TextoLimite(q.Valor(QStringLiteral("Avisar_T_Retornos_Dia")));
    u.CRM = q.Texto(QStringLiteral("CRM"));
    u.CPF = q.Texto(QStringLiteral("CPF"));
    // A NULL price stays empty instead of showing a zero amount.
    u.Valor = q.Nulo(QStringLiteral("Valor_Consulta")) ? QString() : q.Moeda(QStringLiteral("Valor_Consulta")).Formatar();
    return u;
}

QString TUsuarios::Foto(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("Select Foto From KV_Clinica_Usuario Where Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordem);
    // A missing row gives an empty string, the same as a user without a photo.
    return q.Abrir() ? q.Texto(QStringLiteral("Foto")) : QString();
}

std::optional<TUsuarios::TFalha> TUsuarios::Validar(const TUsuario& u)
{
    // Checks run in order and the first failure wins, so only one message and one focus field come
    // back at a time.
    if (u.Apelido.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o apelido!"), QStringLiteral("edt_Apelido")};
    if (u.Nome.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o nome!"), QStringLiteral("edt_Nome")};
    // The password is required only for a new user (Ordem < 0); an existing one keeps the stored
    // hash when the field is empty.
    if (u.Ordem < 0 && u.Senha.isEmpty())
        return TFalha{QStringLiteral("Informe a senha!"), QStringLiteral("edt_Senha")};
    if (u.Perfil <= 0)
        return TFalha{QStringLiteral("Informe o Perfil!"), QStringLiteral("CBoxPerfil")};
    // CPF and price are optional, and each is checked only when something was typed.
    if (!u.CPF.trimmed().isEmpty() && !TGerais::isCPF(u.CPF.trimmed()))
        return TFalha{QStringLiteral("CPF inválido!"), QStringLiteral("edt_CPF")};
    if (!u.Valor.trimmed().isEmpty() && !TMoeda::DeTexto(u.Valor))
        return TFalha{TMoeda::MensagemInvalido(), QStringLiteral("edt_Valor")};
    return std::nullopt;
}

void TUsuarios::Gravar(TUsuario& u)
{
    // The hash is slow on purpose: made before the transaction takes its locks.
    const QString hash = u.Senha.isEmpty() ? QString() : TSenhaUsuario::Gerar(u.Senha);
    // A row without a password would let anyone in with an empty one.
    if (u.Ordem < 0 && hash.isEmpty())
        throw TErroBanco(QStringLiteral("Informe a senha!"));
    // An empty price is none; anything else must read as money (never stored as 0).
    const std::optional<TMoeda> valor = u.Valor.trimmed().isEmpty() ? TMoeda() : TMoeda::DeTexto(u.Valor);
    // nullopt here means the typed price did not parse; an empty price took the default TMoeda
    // above and passes.
    if (!valor)
        throw TErroBanco(TMoeda::MensagemInvalido());
    // Thresholds go through Limite, and Tipo is clamped and stored as text, mirroring how Ler
    // reads them back.
    QVariantMap p{
        {QStringLiteral("apelido"), u.Apelido.trimmed()},
        {QStringLiteral("nome"), u.Nome.trimmed()},
        {QStringLiteral("usar"), u.UsarSistema},
        {QStringLiteral("especialidade"), u.Especialidade},
        {QStringLiteral("preconsulta"), u.PreConsulta},
        {QStringLiteral("perfil"), u.Perfil},
        {QStringLiteral("normais"), Limite(u.AvisarNormais)},
        {QStringLiteral("retornos"), Limite(u.AvisarRetornos)},
        {QStringLiteral("crm"), u.CRM.trimmed()},
        {QStringLiteral("cpf"), u.CPF.trimmed()},
        {QStringLiteral("unidade"), u.Unidade},
        {QStringLiteral("restringir"), u.RestringirUnidade},
        {QStringLiteral("tipo"), QString::number(qBound(0, u.Tipo, 2))},
        {QStringLiteral("caixa"), u.Caixa},
        {QStringLiteral("valor"), QVariant::fromValue(*valor)},
    };
    // Everything from here to Confirmar belongs to one transaction, including the code reservation
    // and the photo.
    TTransacao transacao(FConexao);
    int ordem = u.Ordem;
    int codigo = u.Codigo;
    if (ordem < 0) {
        // Only a new user gets a code, reserved inside the transaction; its Ordem comes back from
        // RETURNING.
        codigo = TGerais(FConexao).Reservar_Codigo(QStringLiteral("KV_Clinica_Usuario"));
        p.insert(QStringLiteral("codigo"), codigo);
        p.insert(QStringLiteral("senha"), hash);
        TConsulta q(FConexao, QStringLiteral(
                                  "Insert Into KV_Clinica_Usuario (Codigo, Apelido, Nome, Senha, Usar_Sistema,"
                                  " Ordem_Especialidade, Ordem_PreConsulta, Ordem_Perfil_Usuario, Avisar_T_Normais_Dia,"
                                  " Avisar_T_Retornos_Dia, CRM, Ordem_Unidade_Atendimento, Restringir_Agendar_Unidade,"
                                  " Tipo, Ordem_Caixa, Valor_Consulta, CPF)"
                                  " Values (:codigo, :apelido, :nome, :senha, :usar, :especialidade, :preconsulta,"
                                  " :perfil, :normais, :retornos, :crm, :unidade, :restringir, :tipo, :caixa, :valor, :cpf)"
                                  " RETURNING Ordem"));
        q.Params(p);
        q.Abrir();
        ordem = q.Inteiro(QStringLiteral("Ordem"));
    } else {
        p.insert(QStringLiteral("ordem"), ordem);
        p.insert(QStringLiteral("inativo"), u.Inativo);
        QString sql = QStringLiteral(
            "Update KV_Clinica_Usuario Set Apelido = :apelido, Nome = :nome, Ordem_Especialidade = :especialidade,"
            " Ordem_PreConsulta = :preconsulta, Ordem_Perfil_Usuario = :perfil, Inativo = :inativo,"
            " Usar_Sistema = :usar, Avisar_T_Normais_Dia = :normais, Avisar_T_Retornos_Dia = :retornos, CRM = :crm,"
            " Ordem_Unidade_Atendimento = :unidade, Restringir_Agendar_Unidade = :restringir, Tipo = :tipo,"
            " Ordem_Caixa = :caixa, Valor_Consulta = :valor, CPF = :cpf");
        // The password column is written only when a new password was typed, so an empty field
        // leaves the stored hash untouched.
        if (!hash.isEmpty()) {
            sql += QStringLiteral(", Senha = :senha");
            p.insert(QStringLiteral("senha"), hash);
        }
        sql += QStringLiteral(" Where Ordem = :ordem");
        TConsulta(FConexao, sql).Params(p).Executar();
    }
    // An unset Foto leaves the stored photo alone, while an empty string is written and so clears
    // it.
    if (u.Foto)
        TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Usuario Set Foto = :foto Where Ordem = :ordem"))
            .Param(QStringLiteral("foto"), *u.Foto)
            .Param(QStringLiteral("ordem"), ordem)
            .Executar();
    transacao.Confirmar();
    // u is updated only after Confirmar, so a throw leaves Ordem at -1 and Senha filled for
    // another try. Clearing Senha means saving the same record again neither rehashes nor rewrites
    // the password.
    u.Ordem = ordem;
    u.Codigo = codigo;
    u.Senha.clear();
}

// --- lists ---------------------------------------------------------------------------------

QList<TUsuarios::TItem> TUsuarios::Lista(TConsulta& q, bool comCodigo)
{
    // comCodigo puts the code first, giving "12 - Ana" instead of "Ana".
    QList<TItem> itens;
    q.Executar();
    while (q.Proximo())
        itens << TItem{q.Inteiro(QStringLiteral("Ordem")),
                       comCodigo ? q.Texto(QStringLiteral("Codigo")) + QStringLiteral(" - ") + q.Texto(QStringLiteral("Nome"))
                                 : q.Texto(QStringLiteral("Nome"))};
    return itens;
}

QList<TUsuarios::TItem> TUsuarios::Especialidades()
{
    // Specialties are formatted here as "Nome - (Codigo)" rather than through Lista, which would
    // put the code first.
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Codigo, Nome From KV_Clinica_Especialidade Where Inativo = 0"
                                         " Order by Nome"));
    QList<TItem> itens;
    q.Executar();
    while (q.Proximo())
        itens << TItem{q.Inteiro(QStringLiteral("Ordem")),
                       q.Texto(QStringLiteral("Nome")) + QStringLiteral(" - (") + q.Texto(QStringLiteral("Codigo")) + QLatin1Char(')')};
    return itens;
}

QList<TUsuarios::TItem> TUsuarios::PreConsultas()
{
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Nome From KV_Clinica_Cadastro_PreConsulta Where Inativo = 0"
                                         " Order by Nome"));
    return Lista(q, false);
}

QList<TUsuarios::TItem> TUsuarios::CaixasVisiveis(int unidade)
{
    TConsulta q(FConexao, QStringLiteral(
                              "Select C.Ordem, C.Codigo, C.Nome From KV_Caixas C"
                              " Inner Join KV_Usuario_Caixas UC On C.Ordem = UC.Ordem_Caixa and UC.Visualizar = 1"
                              " and UC.Ordem_Usuario = :usuario"
                              " Where C.Ordem_Filial = :unidade and C.Inativo = 0 Order by C.Nome"));
    // The user comes from the session, not from a parameter, so the list follows the signed-in
    // operator's Visualizar right.
    q.Param(QStringLiteral("usuario"), FSessao.OrdemUsuario()).Param(QStringLiteral("unidade"), unidade);
    return Lista(q, true);
}

// --- working hours ---------------------------------------------------------------------------

const QStringList& TUsuarios::DiasSemana()
{
    // The full text, digit included, is what LancarHorario checks and stores in Dia_Semana; the
    // leading digit makes a text sort on that column follow the week.
    static const QStringList dias{QStringLiteral("1-Domingo"), QStringLiteral("2-Segunda"), QStringLiteral("3-Terça"),
                                  QStringLiteral("4-Quarta"),  QStringLiteral("5-Quinta"),  QStringLiteral("6-Sexta"),
                                  QStringLiteral("7-Sábado")};
    return dias;
}

TConsulta TUsuarios::Horarios(int ordemUsuario)
{
    TConsulta q(FConexao, QStringLiteral(
                              "Select UH.Ordem, UH.Ordem_Usuario, UH.Dia_Semana, UH.HoraChegada, UH.HoraSaida,"
                              " UH.Ordem_Unidade_Atendimento, UA.Nome Unidade"
                              " From KV_Clinica_Usuario_Horarios UH"
                              " Left Join KV_Unidades_Atendimento UA On UA.Ordem = UH.Ordem_Unidade_Atendimento"
                              " Where UH.Ordem_Usuario = :usuario Order by UH.Dia_Semana, UH.HoraChegada"));
    q.Param(QStringLiteral("usuario"), ordemUsuario);
    q.Executar();
    return q;
}

std::optional<TUsuarios::TFalha> TUsuarios::LancarHorario(int ordemUsuario, const THorario& h)
{
    // Midnight counts as not informed, so 00:00 is refused at either end, just like an unreadable
    // time.
    const QTime zero(0, 0);
    const QTime chegada = Hora(h.Chegada);
    const QTime saida = Hora(h.Saida);
    if (h.Unidade <= 0)
        return TFalha{QStringLiteral("Informe a Unidade!"), QStringLiteral("CBoxUnidadeHorario")};
    if (!DiasSemana().contains(h.DiaSemana))
        return TFalha{QStringLiteral("Informe o dia da semana!"), QStringLiteral("CBoxDiaSemana")};
    if (!chegada.isValid() || chegada == zero)
        return TFalha{QStringLiteral("Informe a hora de chegada!"), QStringLiteral("EdtChegada")};
    if (!saida.isValid() || saida == zero)
        return TFalha{QStringLiteral("Informe a hora de saída!"), QStringLiteral("EdtSaida")};
    // Equal times are refused too: 08:00 to 08:00 fails here.
    if (chegada >= saida)
        return TFalha{QStringLiteral("Hora de chegada deve ser menor que hora de saída!"), QStringLiteral("EdtChegada")};
    // The arrival is rewritten as hh:mm so the check below binds it in the same form the insert
    // stores.
    const QString textoChegada = chegada.toString(QStringLiteral("hh:mm"));
    TTransacao transacao(FConexao);
    // The lock key is per user, for example "horarios:17", and is taken before the check so that
    // the check and the insert both run under it.
    transacao.Travar(QStringLiteral("horarios:") + QString::number(ordemUsuario));
    // Any unit counts, and only the new arrival is compared with the stored leaving times.
    TConsulta existe(FConexao, QStringLiteral("Select Ordem From KV_Clinica_Usuario_Horarios"
                                              " Where Ordem_Usuario = :usuario and Dia_Semana = :dia"
                                              " and HoraSaida >= :chegada LIMIT 1"));
    existe.Param(QStringLiteral("usuario"), ordemUsuario)
        .Param(QStringLiteral("dia"), h.DiaSemana)
        .Param(QStringLiteral("chegada"), textoChegada);
    // Example: with 08:00-12:00 stored on "2-Segunda", a new arrival at 13:00 passes (12:00 >=
    // 13:00 is false), while one at 11:00 is refused. Nothing has been written when this returns.
    if (existe.Abrir())
        return TFalha{QStringLiteral("Escolha outro horário!"), QStringLiteral("EdtChegada")};
    TConsulta(FConexao, QStringLiteral("Insert Into KV_Clinica_Usuario_Horarios"
                                       " (Ordem_Usuario, Dia_Semana, HoraChegada, HoraSaida, Ordem_Unidade_Atendimento)"
                                       " Values (:usuario, :dia, :chegada, :saida, :unidade)"))
        .Param(QStringLiteral("usuario"), ordemUsuario)
        .Param(QStringLiteral("dia"), h.DiaSemana)
        .Param(QStringLiteral("chegada"), textoChegada)
        .Param(QStringLiteral("saida"), saida.toString(QStringLiteral("hh:mm")))
        .Param(QStringLiteral("unidade"), h.Unidade)
        .Executar();
    transacao.Confirmar();
    return std::nullopt;
}

void TUsuarios::ExcluirHorario(int ordemHorario)
{
    // Removes one hours row by its own Ordem, as listed by Horarios, with no lock or transaction.
    TConsulta(FConexao, QStringLiteral("Delete From KV_Clinica_Usuario_Horarios Where Ordem = :ordem"))
        .Param(QStringLiteral("ordem"), ordemHorario)
        .Executar();
}

void TUsuarios::MoverHorarioParaUnidade(int ordemHorario, int unidade)
{
    // A zero or negative unit is ignored without any message.
    if (unidade <= 0)
        return;
    TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Usuario_Horarios Set Ordem_Unidade_Atendimento = :unidade"
                                       " Where Ordem = :ordem"))
        .Param(QStringLiteral("unidade"), unidade)
        .Param(QStringLiteral("ordem"), ordemHorario)
        .Executar();
}

// --- cash registers ----------------------------------------------------------------------------

const QStringList& TUsuarios::PermissoesCaixa()
{
    // Each name is also a column of KV_Usuario_Caixas; PermissoesCaixas and AlternarPermissaoCaixa
    // splice these names into their SQL.
    static const QStringList nomes{QStringLiteral("Visualizar"), QStringLiteral("Movimentar"), QStringLiteral("Pagar"),
                                   QStringLiteral("Receber"),    QStringLiteral("Transferir"), QStringLiteral("Apenas_Retira"),
                                   QStringLiteral("Ocultar_Saldo"), QStringLiteral("Fechar")};
    return nomes;
}

TConsulta TUsuarios::PermissoesCaixas(int ordemUsuario, int unidade)
{
    QString sql = QStringLiteral("Select C.Ordem Ordem_Caixa, C.Codigo, C.Nome, UC.Ordem");
    // There is one CASE column per right, aliased with the right's own name; COALESCE makes a
    // register with no rights row read "Não" for every right.
    for (const QString& p : PermissoesCaixa())
        sql += QStringLiteral(", CASE WHEN COALESCE(UC.%1, 0) = 0 THEN 'Não' ELSE 'Sim' END %1").arg(p);
    sql += QStringLiteral(" From KV_Caixas C"
                          " Left Join KV_Usuario_Caixas UC On C.Ordem = UC.Ordem_Caixa and UC.Ordem_Usuario = :usuario"
                          " Where C.Ordem_Filial = :unidade and C.Inativo = 0 Order by C.Nome");
    TConsulta q(FConexao, sql);
    q.Param(QStringLiteral("usuario"), ordemUsuario).Param(QStringLiteral("unidade"), unidade);
    q.Executar();
    return q;
}

bool TUsuarios::AlternarPermissaoCaixa(int ordemUsuario, int ordemCaixa, const QString& permissao)
{
    // Column names are never taken from outside as they come.
    QString coluna;
    // Matching is case-insensitive but coluna takes the list's spelling, so "pagar" becomes
    // "Pagar" and only listed names ever reach the SQL.
    for (const QString& p : PermissoesCaixa())
        if (p.compare(permissao, Qt::CaseInsensitive) == 0)
            coluna = p;
    if (coluna.isEmpty())
        throw TErroBanco(QStringLiteral("Permissão de caixa desconhecida: ") + permissao);
    TTransacao transacao(FConexao);
    // One rights row per user and register, even with two workstations at it.
    transacao.Travar(QStringLiteral("usuario_caixas"));
    TConsulta atual(FConexao, QStringLiteral("Select Ordem, %1 Valor From KV_Usuario_Caixas"
                                             " Where Ordem_Usuario = :usuario and Ordem_Caixa = :caixa"
                                             " Order by Ordem LIMIT 1").arg(coluna));
    atual.Param(QStringLiteral("usuario"), ordemUsuario).Param(QStringLiteral("caixa"), ordemCaixa);
    // novo starts true because a missing row is created with the right switched on.
    bool novo = true;
    // When duplicates exist, Order by Ordem LIMIT 1 picks the oldest rights row, and only that row
    // is flipped.
    if (atual.Abrir()) {
        novo = !atual.Bool(QStringLiteral("Valor"));
        TConsulta(FConexao, QStringLiteral("Update KV_Usuario_Caixas Set %1 = :valor Where Ordem = :ordem").arg(coluna))
            .Param(QStringLiteral("valor"), novo)
            .Param(QStringLiteral("ordem"), atual.Inteiro(QStringLiteral("Ordem")))
            .Executar();
    } else {
        TConsulta(FConexao, QStringLiteral("Insert Into KV_Usuario_Caixas (Ordem_Caixa, Ordem_Usuario, %1)"
                                           " Values (:caixa, :usuario, 1)").arg(coluna))
            .Param(QStringLiteral("caixa"), ordemCaixa)
            .Param(QStringLiteral("usuario"), ordemUsuario)
            .Executar();
    }
    transacao.Confirmar();
    return novo;
}

// --- chat ----------------------------------------------------------------------------------------

TConsulta TUsuarios::PerfisChat(int ordemUsuario)
{
    TConsulta q(FConexao, QStringLiteral("Select CP.Ordem, P.Nome From KV_Chat_Perfils CP"
                                         " Inner Join KV_Clinica_Perfil_Usuario P On P.Ordem = CP.Ordem_Perfil"
                                         " Where CP.Ordem_Usuario = :usuario Order by P.Nome"));
    q.Param(QStringLiteral("usuario"), ordemUsuario);
    q.Executar();
    return q;
}

std::optional<TUsuarios::TFalha> TUsuarios::AdicionarPerfilChat(int ordemUsuario, int perfil)
{
    if (perfil <= 0)
        return TFalha{QStringLiteral("Informe o Perfil!"), QStringLiteral("CBoxPerfilChat")};
    TTransacao transacao(FConexao);
    // The lock is taken before the existence check so that the check and the insert both run under
    // it.
    transacao.Travar(QStringLiteral("chat_perfils"));
    TConsulta existe(FConexao, QStringLiteral("Select Ordem From KV_Chat_Perfils"
                                              " Where Ordem_Usuario = :usuario and Ordem_Perfil = :perfil LIMIT 1"));
    existe.Param(QStringLiteral("usuario"), ordemUsuario).Param(QStringLiteral("perfil"), perfil);
    // A profile already linked to the user is refused; returning here leaves nothing written.
    if (existe.Abrir())
        return TFalha{QStringLiteral("Lançamento já existente!"), QStringLiteral("CBoxPerfilChat")};
    TConsulta(FConexao, QStringLiteral("Insert Into KV_Chat_Perfils (Ordem_Usuario, Ordem_Perfil) Values (:usuario, :perfil)"))
        .Param(QStringLiteral("usuario"), ordemUsuario)
        .Param(QStringLiteral("perfil"), perfil)
        .Executar();
    transacao.Confirmar();
    return std::nullopt;
}

void TUsuarios::RemoverPerfilChat(int ordemLinha)
{
    // Deletes by the KV_Chat_Perfils row Ordem that PerfisChat returns, not by profile.
    TConsulta(FConexao, QStringLiteral("Delete From KV_Chat_Perfils Where Ordem = :ordem"))
        .Param(QStringLiteral("ordem"), ordemLinha)
        .Executar();
}
