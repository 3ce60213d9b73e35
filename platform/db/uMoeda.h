#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// Exact money with four decimals, stored as a count of ten-thousandths.
// Arithmetic never goes through floating point, so a million entries of
// 0,01 add up to exactly 10000,00.
class TMoeda {
public:
    static constexpr int64_t Escala = 10000;

    constexpr TMoeda() = default;
    static constexpr TMoeda DeBruto(int64_t bruto) { TMoeda m; m.FBruto = bruto; return m; }
    static constexpr TMoeda DeCentavos(int64_t centavos) { return DeBruto(centavos * 100); }
    static constexpr TMoeda DeInteiro(int64_t reais) { return DeBruto(reais * Escala); }

    // The one reader of amounts typed by users: every "." is a thousands mark and
    // "," the decimal point ("1.250,50", "1.250" = 1250, "-3", "R$ 10,00"). Nothing
    // readable (empty, "-", "+", ",", letters, two commas) gives nullopt: callers
    // refuse with MensagemInvalido() and write nothing. Digits past the fourth decimal
    // are rounded half away from zero.
    static std::optional<TMoeda> DeTexto(const QString& texto);
    static QString MensagemInvalido() { return QStringLiteral("Valor inválido!"); }
    // Decimal text as databases and catalogues write it ("1250.5000", "-3", "0").
    static std::optional<TMoeda> DeDecimal(const QString& texto);

    constexpr int64_t Bruto() const { return FBruto; }
    double ParaDouble() const { return double(FBruto) / Escala; }

    // "1.250,50": two decimals, thousands separated by dots, decimal comma.
    QString Formatar(bool separarMilhar = true) const;
    // Decimal text with a point and four decimals ("1250.5000"), for the database.
    QString TextoDecimal() const;
    // Rounds to whole centavos (half away from zero).
    TMoeda ArredondarCentavos() const;

    constexpr TMoeda operator+(TMoeda o) const { return DeBruto(FBruto + o.FBruto); }
    constexpr TMoeda operator-(TMoeda o) const { return DeBruto(FBruto - o.FBruto); }
    constexpr TMoeda operator-() const { return DeBruto(-FBruto); }
    TMoeda& operator+=(TMoeda o) { FBruto += o.FBruto; return *this; }
    TMoeda& operator-=(TMoeda o) { FBruto -= o.FBruto; return *this; }
    constexpr TMoeda operator*(int64_t n) const { return DeBruto(FBruto * n); }
    constexpr auto operator<=>(const TMoeda&) const = default;
    constexpr bool Zero() const { return FBruto == 0; }

private:
    int64_t FBruto = 0;
};

Q_DECLARE_METATYPE(TMoeda)
