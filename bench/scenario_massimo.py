#!/usr/bin/env python3
"""Writes the largest scenario the description texts allow, for timing.

The route is 1,000,000 m long (the longest accepted) with a curve every
400 m, a gradient every 250 m, a speed board every 2 km and 60 signs; the
service has a station every 12 km, a signal every 1.5 km, a slowdown every
25 km and speed and adhesion lines every 1 km. Every object gets a cell of
its own, so the whole scenario compiles without a refusal.

Stations are limited by the records the signs leave free: with 60 signs in
records 80 to 21 a station may take records 1 to 18 only, so the stations
stop after the 18th (216 km).

Usage: scenario_massimo.py FOLDER   writes FOLDER/linea.txt, FOLDER/servizio.txt
"""

import sys
from pathlib import Path

LUNGHEZZA = 1_000_000
ULTIMA_CELLA = round((LUNGHEZZA + 7000) / 50)  # exact here: 20140
CARTELLI = 60
PRIMO_RECORD_CARTELLI = 80


def cella(posizione):
    """Cell of a position, halves to the even neighbour (round() does the same)."""
    return round(posizione / 50)


def cella_oggetto(posizione):
    return round((posizione + 50) / 50)


class Celle:
    """The cells already taken by an object, so that no two objects collide."""

    def __init__(self):
        self.prese = {}

    def libere(self, celle):
        return all(c not in self.prese for c in celle)

    def prendi(self, celle, chi):
        for c in celle:
            assert c not in self.prese, f"cella {c}: {chi} su {self.prese[c]}"
            assert 1 < c <= ULTIMA_CELLA - 3, f"cella {c} fuori dal percorso ({chi})"
            self.prese[c] = chi


def righe_linea(celle):
    righe = [
        "[generale]",
        f"lunghezza percorso,    {LUNGHEZZA}",
        "progressiva chilometrica uno,    0,    0,    0",
        "progressiva chilometrica due,    0,    0,    0",
        "progressiva chilometrica tre,    0,    0,    0",
        "sfondo uno,    0",
        "sfondo due,    1",
        "sfondo tre,    0",
        "ripetizione segnali 4 codici,    0    ,0",
        "[curve]",
    ]
    # Curves of 200 m starting every 400 m; the last ends at 999,900 m,
    # below the plan's limit of 1,000,000 m.
    for i in range(LUNGHEZZA // 400):
        classe = 1 + i % 6
        lato = "s" if i % 2 else "d"
        righe.append(f"curva{lato}{classe},  {400 * i + 100},  200")
    righe.append("[pendenze]")
    for i in range(LUNGHEZZA // 250):
        pendenza = (i * 7) % 41 - 20  # -20 to 20 per mille
        righe.append(f"pendenza,  {250 * i},   {pendenza}")
    righe.append("[montagne]")
    righe.append("[cartelli]")
    for i in range(LUNGHEZZA // 2000):
        posizione = 2000 * i + 700
        celle.prendi([cella_oggetto(posizione)], "indicatore")
        v = 60 + 5 * (i % 20)
        righe.append(f"indicatori_vmax,  {posizione},  {v},  {v + 5},  {v + 10},  {i % 3},"
                     f"  {v - 10},  {v - 5},  {v},  {(i + 1) % 3}")
    righe.append("[indicazioni]")
    passo = LUNGHEZZA // CARTELLI
    for i in range(CARTELLI):
        posizione = libera_vicino(celle, passo * i + 8000, 50)
        celle.prendi([cella_oggetto(posizione)], "cartello")
        righe.append(f"cartello_indicatore,  {posizione},   (CIPPO KM)( {posizione / 1000:.3f} )")
    righe.append("[fine]")
    return righe


def libera_vicino(celle, posizione, passo):
    while not celle.libere([cella_oggetto(posizione)]):
        posizione += passo
    return posizione


def celle_rallentamento(x, lunghezza):
    h = cella(x - 1200)
    return [cella_oggetto(x - 1200), cella_oggetto(x), cella_oggetto(x + lunghezza), h, h - 1, h - 2, h - 3]


def righe_servizio(celle):
    righe = [
        "[generale]",
        "numero vetture,    12",
        "percentuale massa frenata,    110",
        "sabbia,    150",
        "orologio,    6               30            0 ",
        "[aderenze]",
    ]
    for i in range(LUNGHEZZA // 1000):
        righe.append(f"aderenza,   {1000 * i},    {79 + (i * 3) % 22}")
    righe.append("[vel_limite]")
    for i in range(LUNGHEZZA // 1000):
        righe.append(f"velocita,   {1000 * i},    {60 + 5 * ((i * 7) % 21)}")
    righe.append("[stazioni]")
    # The signs leave records 1 to PRIMO_RECORD_CARTELLI - CARTELLI for
    # stations, and the counter must stay below the lowest sign record.
    stazioni = PRIMO_RECORD_CARTELLI - CARTELLI - 2
    tipi = [4, 22, 24, 27]
    secondi = 6 * 3600 + 45 * 60
    for i in range(1, stazioni + 1):
        posizione, lunghezza, tipo = 12000 * i, 300, tipi[i % len(tipi)]
        if tipo < 25:
            celle.prendi([cella(posizione + lunghezza // 2) - 1], "fermata")
        secondi += 420
        ore, minuti, s = secondi // 3600, secondi // 60 % 60, secondi % 60
        righe.append(f"stazione,   {posizione}, {tipo},  {lunghezza},  0, 0, 0,  0,0,0,  4,1,1,"
                     f"   60,  {ore},{minuti},{s}, STAZIONE {i:02d}")
    righe.append("[rallentamenti]")
    for i in range(1, LUNGHEZZA // 25000):
        x = 25000 * i + 300
        while not celle.libere(celle_rallentamento(x, 1000)):
            x += 50
        celle.prendi(celle_rallentamento(x, 1000), "rallentamento")
        velocita = 30 + 10 * (i % 8)  # 30 to 100 km/h
        righe.append(f"rallentamento,   {x},    {velocita},  1000, {i % 2},  1,  0")
    righe.append("[segnali]")
    for i in range(1, LUNGHEZZA // 1500 + 1):
        posizione = libera_vicino(celle, 1500 * i, 50)
        celle.prendi([cella_oggetto(posizione)], "segnale")
        sx = 1 + i % 2
        tempo = 230 if sx == 2 and i % 5 == 0 else 0
        righe.append(f"segnale,   {posizione},   {sx}, {i % 10}, {(i // 10) % 10},  {i % 3}, 0,"
                     f"    {i % 3},  {i % 7},{i % 4},{i % 2}, {tempo}")
    righe.append("[codici]")
    righe.append("[fine]")
    return righe


def scrivi(percorso, righe):
    Path(percorso).write_bytes("".join(r + "\r\n" for r in righe).encode("cp1252"))


def scrivi_scenario(cartella):
    """Writes linea.txt and servizio.txt into `cartella`, creating it."""
    cartella = Path(cartella)
    cartella.mkdir(parents=True, exist_ok=True)
    celle = Celle()
    scrivi(cartella / "linea.txt", righe_linea(celle))
    scrivi(cartella / "servizio.txt", righe_servizio(celle))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    scrivi_scenario(sys.argv[1])


if __name__ == "__main__":
    main()
