#!/usr/bin/env python3
"""Recomputes, from mpmath, the reference values the special functions' tests pin
(tests/special/*_test.cpp), each table as its comment says it was made, and reports for each
table how many rows come out as written: a hexadecimal double exactly the double nearest the
value, a decimal written to k digits the value rounded to k digits (or naming the double nearest
the value: its shortest decimal, or that double written out to k digits). A row checked to a
relative tolerance of its own (an old bisection's root, a value from R) counts apart where it
holds only to that tolerance. The rows' arguments are taken as the tests give them.

Run: python3 tests/special/reference/pinned_rows.py [-v] [table-name-filter]
Exit status 1 where a row differs. Takes a few minutes (the quantiles' roots at 60 to 80 digits).
"""
import os
import re
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mpref as R  # noqa: E402

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


# ---- Reading a table of a test -------------------------------------------------------------------

def split_top(text, sep=','):
    """TEXT split at SEP outside braces and parentheses."""
    parts, depth, cur = [], 0, ''
    for ch in text:
        if ch in '{(':
            depth += 1
        elif ch in '})':
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    if cur.strip():
        parts.append(cur)
    return [p.strip() for p in parts]


def table_rows(path, anchor):
    """The rows of the first table ('[] = {') at or after the line holding ANCHOR: each row the
    list of its fields' texts (an array field as a list)."""
    text = open(path).read()
    at = text.index(anchor)
    start = text.index('[] = {', at) + len('[] = ')
    depth, i = 0, start
    while True:
        ch = text[i]
        if ch == '{':
            depth += 1
        elif ch == '}':
            depth -= 1
            if depth == 0:
                break
        i += 1
    body = text[start + 1:i]
    body = re.sub(r'//[^\n]*', '', body)
    rows = []
    for item in split_top(body):
        item = item.strip()
        if not item.startswith('{'):
            continue
        fields = split_top(item[1:-1])
        rows.append([split_top(f[1:-1]) if f.startswith('{') else f for f in fields])
    return rows


class Row:
    """A row's fields by name: .value(name) exact, .text(name) as written, .word(name) for names
    (tails, sides, kinds)."""

    def __init__(self, names, fields):
        self.fields = dict(zip(names, fields))

    def text(self, name):
        return self.fields[name]

    def value(self, name):
        return R.literal(self.fields[name])

    def word(self, name):
        return self.fields[name].split('::')[-1].strip("'")

    def upper(self, name='Tail'):
        return self.word(name) == 'Upper'


# ---- The tables ----------------------------------------------------------------------------------

TABLES = []


def table(name, file, anchor, fields, dps, compute, tolerance=None):
    """COMPUTE(row) gives {field: value} for the fields the table pins. TOLERANCE: ('rel', r) or
    ('ulps', u), the test's own check of a table whose values are not all exact (R's values, an
    old bisection's), where a row only within it counts apart."""
    TABLES.append((name, file, anchor, fields, dps, compute, tolerance))


def within(text, value, row, tolerance):
    """Whether the literal lies within the row's or the table's tolerance of the exact value."""
    off = abs(R.literal(text) - value)
    if 'Rel' in row.fields:
        return off <= row.value('Rel') * abs(value)
    if tolerance is None:
        return False
    kind, size = tolerance
    if kind == 'rel':
        return off <= size * abs(value)
    near = abs(R.nearest_double(value))
    return off <= size * (2.0 ** -1074 if near < 2.0 ** -1021 else mp.mpf(near).__float__() * 2.0 ** -52)


def law_tails(kind, x, a, b):
    if kind == 'Beta':
        return R.beta_tails(a, b, x)
    if kind == 'F':
        return R.f_tails(a, b, x)
    if kind in ('T', 'TTwo'):
        return R.t_two_sided(a, x)
    if kind in ('Chi', 'ChiSqr'):
        return R.chi_tails(a, x)
    raise ValueError(kind)


def both(row, kind, x, a, b):
    lo, up = law_tails(kind, x, a, b)
    return {'Lower': lo, 'Upper': up}


def one_tail(kind, upper, x, a, b=None):
    lo, up = law_tails(kind, x, a, b)
    return up if upper else lo


# qxBetaLargeShapes_test.cpp
table('LargeShapes.LawRows', 'qxBetaLargeShapes_test.cpp', 'LawRows[] = {',
      ['Kind', 'X', 'A', 'B', 'Lower', 'Upper'], 60,
      lambda r: both(r, r.word('Kind'), r.value('X'), r.value('A'), r.value('B')))
table('LargeShapes.TQuantiles', 'qxBetaLargeShapes_test.cpp', 'TQuantilesToAFewUlps',
      ['Sides', 'P', 'DF', 'Tail', 'Expected'], 60,
      lambda r: {'Expected': R.quantile('t' if r.word('Sides') == 'OneSided' else 't2', r.upper(),
                                        r.value('P'), r.value('DF'))})
table('LargeShapes.ExpansionInversion', 'qxBetaLargeShapes_test.cpp', 'QuantilesFromTheExpansionsInversion',
      ['Kind', 'P', 'A', 'B', 'Tail', 'Expected'], 60,
      lambda r: {'Expected': R.quantile(r.word('Kind').lower(), r.upper(), r.value('P'), r.value('A'),
                                        r.value('B'))})
table('LargeShapes.FarTails', 'qxBetaLargeShapes_test.cpp', 'TEST(LargeShapes, FarTailsCorrectlyRounded)',
      ['F', 'A', 'B', 'X', 'Tail', 'Expected'], 80,
      lambda r: {'Expected': one_tail('F' if r.word('F') == 'true' else 'Beta', r.upper(), r.value('X'),
                                      r.value('A'), r.value('B'))})
table('LargeShapes.FAtHugeNumerator', 'qxBetaLargeShapes_test.cpp', 'FAtHugeNumeratorDegreesOfFreedom) {',
      ['N', 'M', 'X', 'Lower', 'Upper'], 40,
      # The law's limit as n grows: P(F <= X) = Q(m / 2, m / (2 X)).
      lambda r: dict(zip(['Upper', 'Lower'], R.gamma_tails(r.value('M') / 2, r.value('M') / (2 * r.value('X'))))))
table('LargeShapes.FQuantileAtHugeNumerator', 'qxBetaLargeShapes_test.cpp',
      'FQuantileAtHugeNumeratorDegreesOfFreedom) {', ['N', 'P', 'Tail', 'Root'], 60,
      lambda r: {'Root': R.quantile('f', r.upper(), r.value('P'), r.value('N'), mp.mpf(95))})

# qxBetaTailsBefore_test.cpp
table('BetaTailsBefore.CorrectlyRounded', 'qxBetaTailsBefore_test.cpp', 'CorrectlyRoundedWhereTheOldWasNot',
      ['F', 'X', 'A', 'B', 'Tail', 'Expected'], 50,
      lambda r: {'Expected': one_tail('F' if r.word('F') == 'true' else 'Beta', r.upper(), r.value('X'),
                                      r.value('A'), r.value('B'))})

# qxChiSqrAndTSwitches_test.cpp
table('ChiSqrAndT.ChiRows', 'qxChiSqrAndTSwitches_test.cpp', 'ChiRows[] = {', ['DF', 'X', 'Lower', 'Upper'], 50,
      lambda r: both(r, 'Chi', r.value('X'), r.value('DF'), None))
table('ChiSqrAndT.TRows', 'qxChiSqrAndTSwitches_test.cpp', 'TRows[] = {', ['DF', 'T', 'Inner', 'Outer'], 250,
      lambda r: dict(zip(['Inner', 'Outer'], R.t_two_sided(r.value('DF'), r.value('T')))))


def switch_quantile(r):
    kind = {'QChi': 'chi', 'QTOne': 't', 'QTTwo': 't2'}[r.word('Kind')]
    return {'Expected': R.quantile(kind, r.upper(), r.value('P'), r.value('DF'))}


table('ChiSqrAndT.QuantileRows', 'qxChiSqrAndTSwitches_test.cpp', 'QuantileRows[] = {',
      ['Kind', 'P', 'DF', 'Unused', 'Tail', 'Expected'], 50, switch_quantile)


def t_sided(r, t_name='T'):
    t, df = r.value(t_name), r.value('DF')
    if r.word('Sides') == 'Two':
        return {'Expected': R.tail('t2', r.upper(), abs(t), df)}
    return {'Expected': R.tail('t', r.upper(), t, df)}


table('ChiSqrAndT.TFrom15', 'qxChiSqrAndTSwitches_test.cpp', 'TTailsFrom15DegreesCorrectlyRounded',
      ['T', 'DF', 'Sides', 'Tail', 'Expected'], 80, t_sided)
table('ChiSqrAndT.LogsOfFarT', 'qxChiSqrAndTSwitches_test.cpp', 'LogsOfFarArgumentsCorrectlyRounded',
      ['T', 'DF', 'Expected'], 80, lambda r: {'Expected': R.tail('t', True, r.value('T'), r.value('DF'))})
table('ChiSqrAndT.TinyChiLower', 'qxChiSqrAndTSwitches_test.cpp', 'TinyChiSquareLowerTailsCorrectlyRounded',
      ['X', 'DF', 'Expected'], 60, lambda r: {'Expected': R.chi_tails(r.value('DF'), r.value('X'))[0]})
table('ChiSqrAndT.FarChi', 'qxChiSqrAndTSwitches_test.cpp', 'TEST(ChiSqrAndTSwitches, FarTailsCorrectlyRounded)',
      ['X', 'DF', 'Tail', 'Expected'], 80,
      lambda r: {'Expected': one_tail('Chi', r.upper(), r.value('X'), r.value('DF'))})

# qxFuncoesDeProbabilidade_test.cpp
F = 'qxFuncoesDeProbabilidade_test.cpp'
table('Erfc.FullPrecision', F, 'TEST(Erfc, FullPrecisionToTheFarTail)', ['X', 'Expected'], 20,
      lambda r: {'Expected': mp.erfc(r.value('X'))})
table('NormalProb.ToTheLastDigit', F, 'TEST(NormalProb, TailsAndErfcToTheLastDigit)', ['X', 'Tail', 'Expected'], 40,
      lambda r: {'Expected': R.tail('normal', r.upper(), r.value('X'))})
table('Erfc.ToTheLastDigit', F, 'ErfcCases[] = {', ['X', 'Expected'], 40,
      lambda r: {'Expected': mp.erfc(r.value('X'))})
table('NormalQuantile.LastDigits', F, 'RightToTheLastDigitsWithoutIteration', ['P', 'Expected'], 80,
      lambda r: {'Expected': mp.sqrt(2) * mp.erfinv(2 * r.value('P') - 1) if r.value('P') > mp.mpf('1e-20')
                 else R.quantile('normal', False, r.value('P'))})
table('NormalQuantile.AboveMedian', F, 'AboveTheMedianFromTheDistanceItself', ['D', 'Expected'], 80,
      lambda r: {'Expected': mp.sqrt(2) * mp.erfinv(2 * r.value('D'))})
table('ChiSqrProb.FarFewDF', F, 'FarTailsOfFewDegreesOfFreedomToTheLastDigit', ['X', 'DF', 'Tail', 'Expected'], 50,
      lambda r: {'Expected': one_tail('Chi', r.upper(), r.value('X'), r.value('DF'))})
table('ChiSqrProb.Subnormal', F, 'SubnormalValuesKeepTheirBits', ['DF', 'X', 'Lower', 'Upper'], 60,
      lambda r: both(r, 'Chi', r.value('X'), r.value('DF'), None))
table('IncompleteGammaProb.LastDigit', F, 'TEST(IncompleteGammaProb, TailsToTheLastDigit)',
      ['X', 'A', 'Tail', 'Expected'], 50,
      lambda r: {'Expected': R.tail('gamma', r.upper(), r.value('X'), r.value('A'))})
for test in ['MidShapesAboutTheMeanCorrectlyRounded', 'SmallerShapeBelow100OffTheMeanCorrectlyRounded',
             'TwoLargeDegreesOfFreedomFarOutCorrectlyRounded', 'OneWholeOrHalfShapeCorrectlyRounded']:
    table('RoundedBetaTail.' + test, F, test, ['F', 'X', 'A', 'B', 'Tail', 'Expected'], 60,
          lambda r: {'Expected': one_tail('F' if r.word('F') == 'true' else 'Beta', r.upper(), r.value('X'),
                                          r.value('A'), r.value('B'))})


def t_quantile(r):
    kind = 't' if r.word('Sides') == 'One' else 't2'
    return {'Expected': R.quantile(kind, r.upper(), r.value('P'), r.value('DF'))}


# (Three roots far out, P = 1e-200 and 1e-300, carry 20 digits of a bisection stopped near 1e-17 of
# the root: within 0.1 ulp of it, not digit for digit; the test checks them to QuantileUlps.)
table('TDistQuantile.Newton', F, 'NewtonFromHillsStartToTheLastDigits', ['P', 'DF', 'Tail', 'Sides', 'Expected'], 50,
      t_quantile, ('ulps', 1))
table('TDistQuantile.ClosedForms', F, 'OneAndTwoDegreesInClosedForm', ['P', 'DF', 'Tail', 'Sides', 'Expected'], 80,
      t_quantile)
table('TDistQuantile.VerySmallDF', F, 'RootsOfAVerySmallDFToTheLastDigit', ['P', 'DF', 'Sides', 'Root'], 60,
      lambda r: {'Root': R.quantile('t' if r.word('Sides') == 'One' else 't2', True, r.value('P'), r.value('DF'))})
table('TDistProb.FarTails', F, 'TEST(TDistProb, FarTailsToTheLastDigit)', ['T', 'DF', 'Expected'], 50,
      lambda r: {'Expected': R.tail('t', True, r.value('T'), r.value('DF'))})
table('TDistProb.FarEveryDF', F, 'FarTailsOfEveryDegreesOfFreedomToTheLastDigit', ['T', 'DF', 'Expected'], 40,
      lambda r: {'Expected': R.tail('t', True, r.value('T'), r.value('DF'))})
table('BetaProb.FarSmallShape', F, 'FarTailsOfASmallShapeToTheLastDigit', ['X', 'A', 'B', 'Tail', 'Expected'], 50,
      lambda r: {'Expected': one_tail('Beta', r.upper(), r.value('X'), r.value('A'), r.value('B'))})
table('BetaQuantile.PowerLawRoots', F, 'PowerLawRootsOfASmallShape', ['F', 'P', 'A', 'B', 'Tail', 'Root'], 60,
      lambda r: {'Root': R.quantile('f' if r.word('F') == 'true' else 'beta', r.upper(), r.value('P'),
                                    r.value('A'), r.value('B'))})


def small_law(r, x_name):
    law = r.word('Law')
    kind = {'c': 'Chi', 'b': 'Beta', 'f': 'F', 't': 'T'}[law]
    return kind


table('SmallShape.Probabilities', F, 'TheSmallTailToTheLastDigit', ['Law', 'X', 'A', 'B', 'Tail', 'Expected'], 50,
      lambda r: {'Expected': one_tail(small_law(r, 'X'), r.upper(), r.value('X'), r.value('A'), r.value('B'))})
table('SmallShape.Quantiles', F, 'TheDoubleNearestTheRoot', ['Law', 'P', 'A', 'B', 'Tail', 'Root'], 60,
      lambda r: {'Root': R.quantile({'c': 'chi', 'b': 'beta', 'f': 'f'}[r.word('Law')], r.upper(), r.value('P'),
                                    r.value('A'), r.value('B'))})
table('BetaQuantile.BothShapesSmall', F, 'BothShapesFarBelowOne', ['Law', 'P', 'A', 'B', 'Tail', 'Root'], 60,
      lambda r: {'Root': R.quantile({'b': 'beta', 'f': 'f'}[r.word('Law')], r.upper(), r.value('P'), r.value('A'),
                                    r.value('B'))})


def by_function(r):
    """The value of the routine a row names (F::FProb, F::Beta, ... as the tests call them)."""
    fn = r.word('Fn')
    x, a, b, up = r.value('X'), r.value('P1'), r.value('P2'), r.upper()
    kind = {'FProb': 'f', 'FDist': 'f', 'BetaP': 'beta', 'Beta': 'beta', 'TOne': 't', 'ChiSq': 'chi',
            'Gamma': 'gamma'}.get(fn)
    if kind:
        return {'Expected': R.tail(kind, up, x, a, b)}
    if fn == 'TTwo':
        return {'Expected': R.tail('t2', up, abs(x), a)}
    kind = {'QChiSq': 'chi', 'QF': 'f', 'QBeta': 'beta', 'QTOne': 't', 'QTTwo': 't2'}[fn]
    return {'Expected': R.quantile(kind, up, x, a, b)}


table('Accuracy.AgainstMpmath', F, 'TailsAndQuantilesAgainstMpmath', ['Fn', 'X', 'P1', 'P2', 'Tail', 'Expected', 'Acc'],
      40, by_function)

table('ExactTails.FarOut', F, 'CorrectlyRoundedFarOut', ['Fn', 'X', 'P1', 'P2', 'Tail', 'Expected'], 50, by_function)
table('QuantileTables.ChiSquare', F, 'TEST(QuantileTables, ChiSquare)', ['P', 'DF', 'Tail', 'Expected'], 60,
      lambda r: {'Expected': R.quantile('chi', r.upper(), r.value('P'), r.value('DF'))})
table('QuantileTables.Beta', F, 'TEST(QuantileTables, Beta)', ['P', 'A', 'B', 'Tail', 'Expected'], 60,
      lambda r: {'Expected': R.quantile('beta', r.upper(), r.value('P'), r.value('A'), r.value('B'))})
table('QuantileTables.FDist', F, 'TEST(QuantileTables, FDist)', ['P', 'NumDF', 'DenDF', 'Tail', 'Expected'], 60,
      lambda r: {'Expected': R.quantile('f', r.upper(), r.value('P'), r.value('NumDF'), r.value('DenDF'))})
table('KolmogorovProb.LastDigit', F, 'TEST(KolmogorovProb, ToTheLastDigit)', ['X', 'Expected'], 40,
      lambda r: {'Expected': R.kolmogorov_tail(r.value('X'))})
table('IncompleteBeta.FTail', F, 'FCases[] = {', ['NumDF', 'DenDF', 'F', 'Expected'], 60,
      lambda r: {'Expected': one_tail('F', True, r.value('F'), r.value('NumDF'), r.value('DenDF'))})
table('IncompleteBeta.Beta', F, 'BCases[] = {', ['A', 'B', 'X', 'Expected'], 60,
      lambda r: {'Expected': one_tail('Beta', False, r.value('X'), r.value('A'), r.value('B'))})

table('ChiSqrQuantile.Regimes', F, 'TEST(ChiSqrQuantile, RegimesAgainstReference)',
      ['P', 'DF', 'Tail', 'Expected', 'Rel', 'Status'], 50,
      lambda r: {'Expected': R.quantile('chi', r.upper(), r.value('P'), r.value('DF'))})
table('BetaQuantile.Regimes', F, 'TEST(BetaQuantile, RegimesAgainstReference)', ['P', 'A', 'B', 'Tail', 'Expected', 'Rel'],
      50, lambda r: {'Expected': R.quantile('beta', r.upper(), r.value('P'), r.value('A'), r.value('B'))})
table('BetaQuantile.RootsBeyondTheDoubles', F, 'RootsBeyondTheDoublesOnASmallShapesSide',
      ['F', 'P', 'A', 'B', 'Tail', 'Expected', 'Status'], 90,
      lambda r: {'Expected': R.quantile('f' if r.word('F') == 'true' else 'beta', r.upper(), r.value('P'),
                                        r.value('A'), r.value('B'))})
table('TDistQuantile.FarRootsSmallDF', F, 'FarRootsOfASmallDFAndBeyondTheLargestDouble',
      ['P', 'DF', 'Sides', 'Expected', 'Ulps', 'Status'], 60,
      lambda r: {'Expected': R.quantile('t' if r.word('Sides') == 'One' else 't2', True, r.value('P'), r.value('DF'))})


# Rows whose comments name R (or python) as their source, with a few from mpmath: recomputed to
# see where R's digits are the true value's.
def table_against_r(r):
    fn = r.word('Fn')
    x, a, b = r.value('X'), r.value('P1'), r.value('P2')
    if fn == 'Chi':
        lo, up = R.chi_tails(a, x)
    elif fn == 'Beta':
        lo, up = R.beta_tails(a, b, x)
    elif fn == 'FDist':
        lo, up = R.f_tails(a, b, x)
    elif fn == 'TOne':
        lo, up = R.t_tails(a, x)
    else:
        lo, up = R.t_two_sided(a, abs(x))
    return {'Lower': lo, 'Upper': up}


table('ExactTails.TableAgainstR (R)', F, 'TEST(ExactTails, TableAgainstR)', ['Fn', 'X', 'P1', 'P2', 'Lower', 'Upper'],
      50, table_against_r, ('rel', 1e-12))
table('NormalProb.MatchesReferenceTails (R)', F, 'TEST(NormalProb, MatchesReferenceTails)', ['X', 'Tail', 'Expected'],
      40, lambda r: {'Expected': R.tail('normal', r.upper(), r.value('X'))}, ('rel', 1e-12))
table('BetaProb.Regimes (R)', F, 'TEST(BetaProb, RegimesAgainstReference)',
      ['X', 'A', 'B', 'Tail', 'Expected', 'Rel', 'Status'], 50,
      lambda r: {'Expected': one_tail('Beta', r.upper(), r.value('X'), r.value('A'), r.value('B'))})
table('IncompleteBeta.Regularised', F, 'RegularisedIncompleteBetaAndFTail', ['A', 'B', 'X', 'Expected'], 50,
      lambda r: {'Expected': one_tail('Beta', False, r.value('X'), r.value('A'), r.value('B'))})

# qxLog1pRest_test.cpp: t - ln(1 + t) at 40 digits.
table('Log1pRest.Table', 'qxLog1pRest_test.cpp', 'Cases[] = {', ['T', 'Expected'], 40,
      lambda r: {'Expected': r.value('T') - mp.log1p(r.value('T'))})

# qxProbNewShapes_test.cpp
N = 'qxProbNewShapes_test.cpp'
table('NewShapes.Rows', N, 'TRow {', ['Kind', 'X', 'A', 'B', 'Lower', 'Upper'], 70,
      lambda r: both(r, r.word('Kind'), r.value('X'), r.value('A'), r.value('B')))
table('NewShapes.LnGammaOfSmallShape', N, 'LnGammaOfSmallShape', ['A', 'Ln'], 50,
      lambda r: {'Ln': mp.loggamma(r.value('A'))})
table('NewShapes.HalfGammaRatioLn', N, 'LnCases[] = {', ['Z', 'Ln'], 50,
      lambda r: {'Ln': mp.loggamma(r.value('Z') + mp.mpf(1) / 2) - mp.loggamma(r.value('Z'))})
table('NewShapes.HalfGammaRatioK', N, 'KCases[] = {', ['T', 'K'], 50,
      lambda r: {'K': mp.exp(mp.loggamma(r.value('T') + mp.mpf(3) / 4) - mp.loggamma(r.value('T') + mp.mpf(1) / 4))
                 / mp.sqrt(r.value('T'))})
for anchor in ['LnInverseBetaOfSmallShapes', 'LnInverseBetaOfSmallAndLargeShape) {',
               'LnInverseBetaOfSmallAndLargeShapeWithinAUnit']:
    table('NewShapes.' + anchor.split(')')[0], N, anchor, ['A', 'B', 'Ln'], 50,
          lambda r: {'Ln': -mp.log(mp.beta(r.value('A'), r.value('B')))})
for anchor in ['TailsOfTwoSmallShapesCorrectlyRounded', 'SmallAgainstLargeShapeCorrectlyRounded',
               'LargeAgainstSmallShapeWithUnitWeight']:
    table('NewShapes.' + anchor, N, anchor, ['Kind', 'X', 'A', 'B', 'Side', 'Expected'], 90,
          lambda r: {'Expected': one_tail(r.word('Kind'), r.upper('Side'), r.value('X'), r.value('A'), r.value('B'))})
table('NewShapes.TInnerSide', N, 'TInnerSideAtHeldDegreesOfFreedom', ['DF', 'T', 'Far', 'Inner'], 50,
      lambda r: {'Far': R.t_two_sided(r.value('DF'), r.value('T'))[1] / 2,
                 'Inner': R.t_two_sided(r.value('DF'), r.value('T'))[0]})


# qxQuantilesNearOne_test.cpp: P the doubles nearest 1 - 1e-6, 1 - 1e-10, 1 - 1e-13, 1 - 2^-52, 1 - 2^-53.
NEAR_ONE = [R.nearest_double(1 - mp.mpf(d)) for d in ('1e-6', '1e-10', '1e-13')] + [1 - 2.0 ** -52, 1 - 2.0 ** -53]


def near_one(r):
    kind = {'Beta': 'beta', 'F': 'f', 'TOne': 't', 'TTwo': 't2', 'ChiSqr': 'chi'}[r.word('Kind')]
    out = {}
    for i, p in enumerate(NEAR_ONE):
        out['Expected%d' % i] = R.quantile(kind, r.upper(), mp.mpf(p), r.value('A'), r.value('B'))
    return out


def near_one_fields(row):
    return row


TABLES_ARRAYS = {'QuantilesNearOne.Rows': ('qxQuantilesNearOne_test.cpp', 'QuantileRows[] = {',
                                          ['Kind', 'A', 'B', 'Tail', 'Expected'], 80, near_one)}


# ---- Running them --------------------------------------------------------------------------------

def run(table, verbose):
    name, file, anchor, fields, dps, compute, tolerance = table
    path = os.path.join(TESTS, file)
    rows = table_rows(path, anchor)
    good = bad = near = 0
    with mp.workdps(dps):
        for fields_text in rows:
            if isinstance(fields_text[-1], list):
                # An array of expected values (the quantiles near one): its entries by index.
                flat = fields_text[:-1] + fields_text[-1]
                names = fields[:-1] + ['%s%d' % (fields[-1], i) for i in range(len(fields_text[-1]))]
            else:
                flat, names = fields_text, fields
            row = Row(names, flat)
            try:
                values = compute(row)
            except Exception as e:  # a row the recipe does not serve
                print('  %s: %s: %s' % (name, flat, e))
                bad += 1
                continue
            for field, value in values.items():
                text = row.text(field)
                if value is None or not re.match(r'^[-+]?(0x|[0-9.])', text.strip()):
                    continue
                if R.agrees(text, value):
                    good += 1
                    if verbose:
                        print('  ok   %s %s' % (text, mp.nstr(value, 25)))
                elif within(text, value, row, tolerance):
                    # A row checked to its own relative tolerance (a bisection stopped there, or R).
                    near += 1
                    if verbose:
                        print('  tol  %s: %s = %s, mpmath %s, within %s' % (name, field, text, mp.nstr(value, 25),
                                                                           row.text('Rel')))
                else:
                    bad += 1
                    print('  DIFF %s: %s = %s, mpmath %s (double %r)' % (name, field, text, mp.nstr(value, 25),
                                                                        R.nearest_double(value)))
                    print('       row: %s' % ', '.join(flat if isinstance(flat[0], str) else map(str, flat)))
    return good, near, bad


def main():
    verbose = '-v' in sys.argv
    args = [a for a in sys.argv[1:] if a != '-v']
    wanted = args[0] if args else ''
    tables = TABLES + [(k,) + v + (None,) for k, v in TABLES_ARRAYS.items()]
    totals = [0, 0, 0]
    for table in tables:
        if wanted not in table[0]:
            continue
        counts = run(table, verbose)
        totals = [t + c for t, c in zip(totals, counts)]
        print('%-52s %4d as written, %3d within their tolerance, %3d not' % ((table[0],) + counts), flush=True)
    print('%-52s %4d as written, %3d within their tolerance, %3d not' % tuple(['all'] + totals))
    return 1 if totals[2] else 0


if __name__ == '__main__':
    sys.exit(main())
