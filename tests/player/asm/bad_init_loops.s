| A replay whose init routine never returns: it branches to itself.
        .text
init:   bra.s   init
        .org    8
play:   rts
