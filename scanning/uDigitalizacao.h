#pragma once

#include "platform/db/uConexao.h"
#include "platform/db/uConsulta.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

class TParametrosSQL;

// A patient found by the code typed on the scanning screen.
struct TPacienteDigitalizacao {
    bool CodigoValido = true;   // false: the text is not a whole number ("Código inválido!")
    int Ordem = -1;             // -1: no such patient
    QString Nome;
};

// What a save writes besides the picture.
struct TDadosDigitalizacao {
    int Ordem = -1;              // -1: a new entry
    int Ordem_Paciente = -1;
    int Ordem_Tipo = -1;
    int Ordem_Medico = -1;       // the requesting professional; -1 when none
    QString Observacao;          // cut to 300 characters
};

// One entry as opened: its fields and its picture.
struct TEntradaDigitalizacao {
    int Ordem = -1;
    int Ordem_Paciente = -1;
    int Ordem_Tipo = -1;
    int Ordem_Medico = -1;
    QString Tipo;
    QString Observacao;
    QDateTime Data_Cadastro;
    QImage Imagem;               // null when the stored text is not a PNG or JPEG picture
};

// Answer of a save: refused (message and the control, by objectName, that takes the
// focus; nothing written) or the entries written.
struct TGravacaoDigitalizacao {
    QString Mensagem;
    QString Campo;
    QList<int> Ordens;           // the entry saved first, then one per further page
    explicit operator bool() const { return Mensagem.isEmpty(); }
};

// The per-patient archive of document images in KV_Imagens. Every outside value is
// bound; a database failure throws TErroBanco.
class TDigitalizacoes {
public:
    static constexpr int MaxObservacao = 300;

    TDigitalizacoes(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // The patient of a typed code; an empty text finds nobody, letters are not a code.
    TPacienteDigitalizacao BuscarPaciente(const QString& codigo);
    // A patient's entries (Ordem, Tipo, Data_Cadastro, Ordem_Paciente, Ordem_Tipo,
    // Observacao, Ordem_Medico, Profissional), oldest first. Never reads Imagem;
    // entries whose type no longer exists are left out.
    TConsulta Listar(int ordemPaciente);
    static QString Sql_Listar();   // parameter :paciente
    // Entries of a patient (served by the patient index), whatever their type.
    int Contar(int ordemPaciente);
    // Active types: Ordem, Codigo, Nome, by Ordem.
    TConsulta Tipos();
    // Active users with a specialty: Ordem, Codigo, Nome, by code.
    TConsulta Profissionais();

    // Opens one entry, its picture included; nothing when it is gone.
    std::optional<TEntradaDigitalizacao> Abrir(int ordem);
    // "Confirmar a exclusão do registro?" followed by the entry's type, date and
    // observation; nothing when the entry is gone.
    std::optional<QString> PerguntaExclusao(int ordem);

    // Checks in order: patient ("Informe o Paciente!", EdtCodPaciente), type
    // ("Informe o Tipo!", CBox_Tipo), picture ("Escolha uma imagem!"). Then, in one
    // transaction, inserts (Ordem -1) or updates the entry with the picture in the
    // stored format `extensao` ("PNG", "JPG", "JPEG"); each of `maisPaginas` becomes
    // an entry of its own with the same patient, type, professional and observation.
    TGravacaoDigitalizacao Gravar(const TDadosDigitalizacao& dados, const QImage& imagem, const QString& extensao,
                                  const QList<QImage>& maisPaginas = {});
    // Re-assigns the requesting professional; the user becomes the entry's user.
    void TrocarProfissional(int ordem, int ordemProfissional);
    // Replaces the picture of an entry by a JPEG one (the viewer's "Salvar Posição").
    void GravarImagem(int ordem, const QImage& imagem);
    // Whether a row was deleted.
    bool Excluir(int ordem);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
