#pragma once
// The odds grids: goal-count odds (one row per team), correct-score odds (two rows per match) and
// win/draw/loss odds (one row per match). Each is a self-contained widget: Init(issue) heads the
// rows with the issue's fixtures, GetBetStr/SetBetStr convert between the grid and the odds text.
// The cells take only digits and one "."; an empty cell or "." reads as 0 and a 0 shows empty.
#include <QTableWidget>
#include <QWidget>
#include <string>

#include "data/EuroBet.h"

namespace qzd::gui {

class TfraBetGrid : public QWidget {
    Q_OBJECT
public:
    explicit TfraBetGrid(TOddsKind kind, QWidget* parent = nullptr);

    // Heads the rows with the issue's teams (blank names when it has no fixtures).
    virtual void Init(const std::string& issue) = 0;
    virtual QString GetBetStr() const = 0;
    // False, with the format message shown, when the text is not of the grid's shape; an empty
    // text clears the grid.
    virtual bool SetBetStr(const QString& text) = 0;
    void Clear();
    // Why the grid's odds cannot be used ("" when they can): a value that is no odds value or
    // could overflow the sums, as the odds checks word it.
    QString CheckBet() const;
    TOddsKind Kind() const { return kind_; }

    QTableWidget* sgPL = nullptr;

protected:
    // A cell's text as an odds value text ("0" for an empty cell or ".").
    QString CellValue(int row, int col) const;
    // Shows a value: "0" (and 0.00) as an empty cell.
    void SetCell(int row, int col, const QString& value);
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Cells the user may not touch (the score grid's "同上").
    virtual bool IsFixedCell(int row, int col) const {
        Q_UNUSED(row);
        Q_UNUSED(col);
        return false;
    }
    virtual void FixedCellTouched() {}

private:
    TOddsKind kind_;
};

class TfraBetJqsEdit : public TfraBetGrid {
    Q_OBJECT
public:
    explicit TfraBetJqsEdit(QWidget* parent = nullptr);
    void Init(const std::string& issue) override;
    QString GetBetStr() const override;
    bool SetBetStr(const QString& text) override;
};

class TfraBetScoreEdit : public TfraBetGrid {
    Q_OBJECT
public:
    explicit TfraBetScoreEdit(QWidget* parent = nullptr);
    void Init(const std::string& issue) override;
    QString GetBetStr() const override;
    bool SetBetStr(const QString& text) override;

protected:
    bool IsFixedCell(int row, int col) const override { return row % 2 == 1 && col >= 6; }
    void FixedCellTouched() override;
};

class TfraBetEdit : public TfraBetGrid {
    Q_OBJECT
public:
    explicit TfraBetEdit(QWidget* parent = nullptr);
    void Init(const std::string& issue) override;
    QString GetBetStr() const override;
    bool SetBetStr(const QString& text) override;
    QString GetEuroBet() const { return GetBetStr(); }
    bool SetEuroBet(const QString& text) { return SetBetStr(text); }
};

// A new grid of the kind.
TfraBetGrid* NewBetGrid(TOddsKind kind, QWidget* parent = nullptr);

}  // namespace qzd::gui
