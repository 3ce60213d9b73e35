#pragma once

#include "app/uParametrosSql.h"
#include "platform/db/uConexao.h"
#include "platform/db/uMoeda.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

// The professional an agenda window works on.
struct TProfissionalAgenda {
    int Ordem = -1;                // -1: none loaded
    QString Nome;                  // the nickname
    TMoeda Valor_Consulta;
    int Limite_Normal = 0;         // Avisar_T_Normais_Dia, 0 when none
    int Limite_Retorno = 0;        // Avisar_T_Retornos_Dia, 0 when none
    QString RotuloLimiteNormal;    // what the limit labels show (empty when none)
    QString RotuloLimiteRetorno;
    int Ordem_PreConsulta = -1;    // the professional's pre-consultation form, -1 none

    bool Encontrado() const { return Ordem != -1; }
    bool TemPreConsulta() const { return Ordem_PreConsulta >= 1; }
    QString TemPreConsultaTexto() const { return TemPreConsulta() ? QStringLiteral("SIM") : QStringLiteral("NÃO"); }
    // The window's caption.
    QString Titulo() const;
};

// One weekday header ("D" ... "S", Sunday first).
struct TCabecalhoDia {
    int Ordem_Unidade = 0;         // the unit the professional works at that weekday, 0 none
    QString Cor;                   // the unit's colour text; empty: white
    QString Dica;                  // "Unidade: " + name
};

// Where and when the professional works at the desk user's unit.
struct TDiasAtendimento {
    QString Dias_Atendimento;                  // ",2,4": weekday digits, 1 Sunday ... 7 Saturday
    std::array<TCabecalhoDia, 7> Cabecalhos;   // [0] Sunday ... [6] Saturday

    bool Vazio() const { return Dias_Atendimento.isEmpty(); }
    bool Trabalha(int diaSemana) const;
    bool Trabalha(const QDate& dia) const;
    const TCabecalhoDia& Cabecalho(const QDate& dia) const;
};

// Bookings of one day that count for the calendar (cancelled ones never do).
struct TTotaisDia {
    int Normais = 0;
    int Retornos = 0;
};

// One of the 42 day cells.
struct TCelulaCalendario {
    int Dia = 0;                   // 0: blank cell
    bool Habilitada = false;       // a working weekday of the professional
    QString Cor;                   // enabled cells: the weekday's unit colour (empty: white)
    TTotaisDia Totais;
    int Total() const { return Totais.Normais + Totais.Retornos; }
    bool MostrarTotal = false;
    bool TotalVermelho = false;    // both limits reached together
    bool MostrarPontoNormal = false;
    int TamanhoPontoNormal = 12;   // 12 below the limit, 18 at or above it
    QString DicaNormal;            // "Normais: n"
    bool MostrarPontoRetorno = false;
    int TamanhoPontoRetorno = 12;
    QString DicaRetorno;           // "Retornos: n"
    QString Legenda() const;       // the cell's caption: two blanks + day, empty when blank
};

struct TMesCalendario {
    int Ano = 0;
    int Mes = 0;
    int PrimeiraColuna = 0;        // weekday of the 1st, 1 Sunday ... 7 Saturday
    int DiasNoMes = 0;
    std::array<TCelulaCalendario, 42> Celulas;   // [0] is PnlBtn1

    // Cell number (1..42) of a day of this month, 0 when outside it.
    int NumeroCelula(int dia) const;
    QDate Data(int numeroCelula) const;          // invalid for a blank cell
};

// Calendar and daily capacity of an agenda window. Database failures throw TErroBanco;
// the screen shows "Erro: " + its message.
class TCalendarioAgenda {
public:
    TCalendarioAgenda(TConexao& conexao, const TParametrosSQL& sessao);

    // The professional with this visible code, as typed. A code that is not a number,
    // matches nobody or belongs to a user without a specialty gives Ordem -1.
    TProfissionalAgenda CarregarProfissional(const QString& codigo);
    // The weekdays the professional works at the session's unit, with their headers.
    TDiasAtendimento DiasAtendimento(int ordemProfissional);
    // Normal and return counts of every day of the month that has bookings.
    QMap<QDate, TTotaisDia> TotaisMes(int ordemProfissional, int ano, int mes);
    // The whole month: cells, colours, totals and limit markers (one statement).
    TMesCalendario MontarMes(const TProfissionalAgenda& profissional, const TDiasAtendimento& dias, int ano,
                             int mes);
    // "HoraChegada - HoraSaida" of the professional on that weekday (at any unit), empty when none.
    QString Horario(int ordemProfissional, const QDate& dia);
    // Booking is offered on a day whose weekday belongs to the session's unit.
    bool PodeAgendar(const TDiasAtendimento& dias, const QDate& dia) const;

    // The grouped month statement (:profissional, :inicio, :fim), for measuring it bare.
    static QString Sql_Totais_Mes(const TDialeto& dialeto);

    // Pure rules, shared with the screen.
    static int DiaSemana(const QDate& dia);      // 1 Sunday ... 7 Saturday
    static void AplicarLimites(TCelulaCalendario& celula, int limiteNormal, int limiteRetorno);
    static const QStringList& NomesMeses();      // "Janeiro" ... "Dezembro"
    static int MesDoNome(const QString& nome);   // 1..12, 0 when unknown
    static QString MesSelecionado(const QString& nome);   // "01" ... "12"

private:
    TConexao& FConexao;
    const TParametrosSQL& FSessao;
};
