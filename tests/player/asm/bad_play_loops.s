| A replay whose play routine never returns: it branches to itself.
        .text
init:   rts
        .org    8
play:   bra.s   play
