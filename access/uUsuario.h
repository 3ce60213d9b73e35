#pragma once

#include "platform/db/uConsulta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TParametrosSQL;

// Users and professionals (KV_Clinica_Usuario) with their working hours, cash
// register rights and chat profiles. Passwords are stored only as hashes; a stored
// one is never read back.
class TUsuarios {
public:
    struct TFiltro {
        QString Texto;                 // code (whole number) or part of name/nickname
        int Perfil = -1;               // -1: any
        int Especialidade = -1;        // -1: any
        bool SoComEspecialidade = false;   // pickers list only professionals
    };
    struct TUsuario {
        int Ordem = -1;                // -1: a new user
        int Codigo = 0;                // a new user gets the next free one
        QString Apelido;
        QString Nome;
        QString Senha;                 // as typed; empty on an existing user keeps the stored one
        bool UsarSistema = true;
        bool Inativo = false;
        int Perfil = -1;
        int Especialidade = -1;
        int PreConsulta = -1;
        int Unidade = -1;
        int Caixa = -1;
        bool RestringirUnidade = false;
        int Tipo = 0;                  // 0 other, 1 desk attendant, 2 professional
        QString AvisarNormais;         // digits; empty: no threshold (-1)
        QString AvisarRetornos;
        QString CRM;
        QString CPF;                   // digits only; empty: not informed
        QString Valor;                 // price as typed, decimal comma
        // Photo as Base64 text. Not set: left as stored; empty: removed.
        std::optional<QString> Foto;
    };
    struct TFalha {
        QString Mensagem;
        QString Campo;                 // objectName of the field to focus
    };
    struct TItem {
        int Ordem = -1;
        QString Texto;
    };
    struct THorario {
        int Unidade = -1;
        QString DiaSemana;             // one of DiasSemana()
        QString Chegada;               // "hh:mm"
        QString Saida;
    };

    TUsuarios(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // --- registry -------------------------------------------------------------------
    // Ordem, Codigo, Apelido, Nome, CRM, the reference columns, Usar_Sistema and Inativo
    // ('Sim'/'Não'), Perfil, Especialidade, Unidade, thresholds, Tipo, Ordem_Caixa,
    // Valor_Consulta. The text is matched literally.
    TConsulta Pesquisar(const TFiltro& filtro);
    // "Atende nos dias": Unidade (8 characters), Dia, Chegada, Saida.
    TConsulta DiasAtendidos(int ordemUsuario);
    // Everything but the password and the photo.
    std::optional<TUsuario> Ler(int ordem);
    // Stored photo text ("" when none).
    QString Foto(int ordem);
    // Nickname, name, password (new users only) and profile, in that order.
    static std::optional<TFalha> Validar(const TUsuario& u);
    // One transaction: the row, its code (new users, under a lock) and its photo.
    // Fills Ordem and Codigo of a new user. Throws TErroBanco.
    void Gravar(TUsuario& u);

    // --- lists ----------------------------------------------------------------------
    // Active specialties by name: "Nome - (Codigo)".
    QList<TItem> Especialidades();
    QList<TItem> PreConsultas();
    // Active registers of the unit that the signed-in user may view: "Codigo - Nome".
    QList<TItem> CaixasVisiveis(int unidade);

    // --- working hours --------------------------------------------------------------
    static const QStringList& DiasSemana();
    // Ordem, Ordem_Usuario, Dia_Semana, HoraChegada, HoraSaida, Ordem_Unidade_Atendimento, Unidade.
    TConsulta Horarios(int ordemUsuario);
    // Checks, then refuses a day whose stored leaving time is not before the new
    // arrival ("Escolha outro horário!"), then inserts. Nothing written on a failure.
    std::optional<TFalha> LancarHorario(int ordemUsuario, const THorario& h);
    void ExcluirHorario(int ordemHorario);
    void MoverHorarioParaUnidade(int ordemHorario, int unidade);

    // --- cash registers -------------------------------------------------------------
    // Visualizar, Movimentar, Pagar, Receber, Transferir, Apenas_Retira, Ocultar_Saldo, Fechar.
    static const QStringList& PermissoesCaixa();
    // Active registers of the unit with the user's rights as 'Sim'/'Não':
    // Ordem_Caixa, Codigo, Nome, Ordem (the rights row, NULL when none) and one column per right.
    TConsulta PermissoesCaixas(int ordemUsuario, int unidade);
    // Turns one right of the user on the register on or off; returns the new value.
    // An unknown right name throws TErroBanco.
    bool AlternarPermissaoCaixa(int ordemUsuario, int ordemCaixa, const QString& permissao);

    // --- chat -----------------------------------------------------------------------
    // Ordem (of the KV_Chat_Perfils row), Nome of the profile.
    TConsulta PerfisChat(int ordemUsuario);
    std::optional<TFalha> AdicionarPerfilChat(int ordemUsuario, int perfil);
    void RemoverPerfilChat(int ordemLinha);

private:
    QList<TItem> Lista(TConsulta& q, bool comCodigo);

    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
