#pragma once

#include "app/uParametrosSql.h"
#include "platform/db/uConexao.h"
#include "platform/db/uMoeda.h"
#include "uResultadoAgenda.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

enum class TLista { Normal, Prioridade };

// One row of a day list.
struct TLinhaAtendimento {
    int Atendimento = -1;          // the booking's Ordem
    std::optional<int> Posicao;    // null until presence is registered
    int Ordem_Paciente = -1;
    QString Paciente;              // code + " - " + name
    QString Fone;
    QString Whatsapp;
    QDateTime Registrado_Em;
    bool Cancelado = false;
    QString Hora_Inicio;           // hh:mm:ss, empty when not set
    QString Hora_Fim;
    bool PreConsulta_Obrigatoria = false;
    bool PreConsulta_Realizada = false;
    bool Retorno = false;
    bool Prioridade = false;
    bool Cortesia = false;
    bool Procedimento = false;
    QString Observacao;
    QString Motivo_Cancelamento;
    int Ordem_Convenio = -1;
    TMoeda Valor;
    int Ordem_Forma_Recebimento = -1;
    QString Nome_Convenio;

    bool Iniciado() const { return !Hora_Inicio.isEmpty(); }
    static QString SimNao(bool valor) { return valor ? QStringLiteral("Sim") : QStringLiteral("Não"); }
};

struct TTotaisLista {
    int Agendados = 0;             // not cancelled
    int Presentes = 0;             // not cancelled, with a position
    QString Rodape() const;        // "Agendados: n / Presentes: m"
};

struct TTotaisDiaListas {
    TTotaisLista Normal;
    TTotaisLista Prioridade;
    int Agendados() const { return Normal.Agendados + Prioridade.Agendados; }
    int Presentes() const { return Normal.Presentes + Prioridade.Presentes; }
};

// What the details area shows for the selected booking.
struct TDetalhesAtendimento {
    QString Registrado_Em;         // dd/MM/yyyy HH:mm:ss
    QString Iniciado_Em;
    QString Finalizado_Em;
    QString PreConsulta_Obrigatoria;   // "Sim" / "Não"
    QString PreConsulta_Realizada;
    QString Observacao;
    bool MostrarEditarPreConsulta = false;
    bool MostrarMotivo = false;        // the "Motivo do Cancelamento" image
    QString Motivo_Cancelamento;
    // The "Pagamento" page.
    bool MostrarValor = false;
    QString Valor;                     // currency text, "1.250,50"
    bool MostrarConvenio = false;
    int Ordem_Convenio = -1;
    bool MostrarFormaRecebimento = false;
    int Ordem_Forma_Recebimento = -1;
};

// A template of the report folder "Atendimento".
struct TModeloImpressao {
    int Item = -1;
    QString Nome;
};

// The day's normal and priority lists of one professional: reading, presence, order,
// cancellation. Refusals come back as the exact message to show; database failures
// throw TErroBanco (the screen shows "Erro: " + its message).
class TListasDia {
public:
    TListasDia(TConexao& conexao, const TParametrosSQL& sessao);

    // Present patients by position, then the others in booking order.
    QList<TLinhaAtendimento> Carregar(TLista lista, int ordemProfissional, const QDate& dia,
                                      bool ocultarCancelados);
    // Cancelled bookings never count.
    TTotaisDiaListas Totais(int ordemProfissional, const QDate& dia);

    // Gives the booking the next position of its list; Numero holds it.
    TResultadoAgenda RegistrarPresenca(int atendimento);
    // Exchanges the positions of row `linha` (from 0) of the list as shown and the row
    // above or below. Numero is 1 when something moved, 0 when nothing could.
    TResultadoAgenda Mover(const QList<int>& atendimentos, int linha, bool paraCima);

    // "Cancelar/Desfazer": a cancelled booking asks PerguntaDesfazer() and then
    // DesfazerCancelamento; any other opens the reason panel and then Cancelar.
    TResultadoAgenda Cancelar(int atendimento, const QString& motivo);
    TResultadoAgenda DesfazerCancelamento(int atendimento);
    static QString PerguntaDesfazer() { return QStringLiteral("Desfazer cancelamento?"); }

    // The checks of "Realizar" (pre-consultation) for the selected row of a list.
    TResultadoAgenda VerificarRealizarPreConsulta(const TLinhaAtendimento& linha, TLista lista,
                                                  const QDate& diaEscolhido) const
    {
        return VerificarRealizarPreConsulta(&linha, lista, diaEscolhido);
    }
    // With no row selected: the permission and the day are still checked; then a
    // refusal without a message.
    TResultadoAgenda VerificarRealizarPreConsulta(const TLinhaAtendimento* linha, TLista lista,
                                                  const QDate& diaEscolhido) const;

    static TDetalhesAtendimento Detalhes(const TLinhaAtendimento& linha);

    // Templates stored in the report folder "Atendimento", by name.
    QList<TModeloImpressao> ModelosImpressao();
    // The template of that name; empty when there is none (or it was deleted).
    QByteArray CarregarModelo(const QString& nome);
    // Named parameters of a print of the selected booking.
    QVariantMap ParametrosImpressao(int atendimento) const;

    // The statements behind the lists (:prioridade, :profissional, :dia, :seguinte) and
    // the totals (the same without :prioridade), for measuring them bare.
    static QString Sql_Lista(bool ocultarCancelados);
    static QString Sql_Totais();

private:
    TConexao& FConexao;
    const TParametrosSQL& FSessao;
};
