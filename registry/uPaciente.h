#pragma once

#include "platform/db/uConsulta.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class TParametrosSQL;

// One row of KV_Clinica_Paciente as the patient window edits it.
struct TPaciente {
    int Ordem = -1;              // -1: not saved yet
    int Codigo = 0;              // 0: not saved yet
    QDateTime Data_Cadastro;
    QString CPF;                 // 11 digits or empty
    QString Nome;
    QDate Data_Nascimento;       // invalid: none
    QString Fone;
    QString Whatsapp;
    QString Inscricao;
    QString Cep;                 // digits only
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString Estado;
    QString Sexo;                // "M", "F" or empty (not chosen)
    QString Responsavel;
    QString Parentesco;
    QString Observacao;
    QString Email;
    QString Indicacao;
    QString Instagram;
    bool Inativo = false;
};

// The clinic-wide switches of KV_Clinica_Paciente_Parametros.
struct TCamposObrigatorios {
    bool CPF = false;
    bool Telefone = false;
    bool Whatsapp = false;
    bool DataNascimento = false;
    bool operator==(const TCamposObrigatorios&) const = default;
};

// What the search tab asks for.
struct TPesquisaPaciente {
    enum class TTipo { Contendo, Iniciado };
    enum class TStatus { Todos, Ativos, Inativos };
    QString Texto;               // a whole number searches by code, other text by name
    TTipo Tipo = TTipo::Contendo;
    TStatus Status = TStatus::Ativos;
    int Ordem = -1;              // >= 0: only this patient (editing from an agenda window)
};

// What happens to the stored photo on a save.
struct TFotoPaciente {
    enum class TAcao { Manter, Gravar, Apagar };
    TAcao Acao = TAcao::Manter;
    QString Base64;              // PNG or JPEG bytes as Base64 text, for Gravar
};

// A typed birth date as the masked field gives it.
struct TDataDigitada {
    bool Vazia = true;           // no digit typed
    QDate Data;                  // valid when the eight digits make a date
    bool Valida() const { return Vazia || Data.isValid(); }
    static TDataDigitada De(const QString& texto);
};

// Patients: search, read, checks, save, delete and the mandatory-field switches.
// Screens turn the results into messages; this class shows none.
class TPacientes {
public:
    struct TFalha {
        QString Mensagem;
        QString Campo;           // objectName of the field that gets the focus
        int Codigo = -1;         // the other patient, for "CPF em uso"
    };
    enum class TExclusao { Excluido, TemConsultas, NaoEncontrado };

    TPacientes(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // The search statement and its parameters; nullopt when there is nothing to
    // search (empty text and no Ordem). Texts typed by the user are matched literally.
    static std::optional<QString> SqlPesquisa(const TDialeto& dialeto, const TPesquisaPaciente& pesquisa,
                                              QVariantMap& params);
    // Runs the search (columns of the search grid, Inativo as 'Sim'/'Não'); nullopt
    // when there is nothing to search.
    std::optional<TConsulta> Pesquisar(const TPesquisaPaciente& pesquisa);

    std::optional<TPaciente> Ler(int ordem);
    // The stored photo's Base64 text, empty when none.
    QString Foto(int ordem);

    // Leaving the CPF: empty is fine; otherwise a valid CPF that no other patient has.
    std::optional<TFalha> VerificarCPF(const QString& cpf, int codigoNaTela);
    // Another patient with the same name and birth date: its code, or -1.
    int CodigoSimilar(const QString& nome, const QDate& nascimento, int codigoNaTela);
    static QString MensagemSimilar(int codigo);

    // The checks of a save, in the screen's order; fills Data_Nascimento from the typed date.
    std::optional<TFalha> Validar(TPaciente& paciente, const QString& dataDigitada, const TCamposObrigatorios& obrigatorios);

    // Inserts (Ordem -1: it receives Ordem and Codigo) or updates the patient and its
    // photo in one unit of work. Throws TErroBanco.
    void Gravar(TPaciente& paciente, const TFotoPaciente& foto);

    // Refuses while any consultation (cancelled ones too) refers to the patient.
    TExclusao Excluir(int ordem);

    // The switches; the row is created when the table has none.
    TCamposObrigatorios LerObrigatorios();
    void GravarObrigatorios(const TCamposObrigatorios& obrigatorios);

    // The digits of a masked text.
    static QString Digitos(const QString& texto);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
