| Seed replay for the player target (STE DMA sound and the LMC1992): the init routine sets
| the mixer through the MicroWire and starts a looping 8-bit frame; the play routine
| changes the master volume every pass. Init at offset 0, play at offset 8.
        .text
        bra.w   init

        .org    8
play:
        lea     state(pc),a0
        addq.w  #1,(a0)
        move.w  (a0),d0
        and.w   #31,d0
        add.w   #0x4c0,d0               | LMC1992 master volume (binary 10 011 ddddd)
        move.w  #0x7ff,(0xffff8924).w   | MicroWire mask
        move.w  d0,(0xffff8922).w       | MicroWire data
        rts

init:
        lea     frame(pc),a0
        move.l  a0,d0
        move.b  d0,(0xffff8907).w       | frame start, low
        lsr.l   #8,d0
        move.b  d0,(0xffff8905).w       | frame start, middle
        lsr.l   #8,d0
        move.b  d0,(0xffff8903).w       | frame start, high
        lea     frame_end(pc),a0
        move.l  a0,d0
        move.b  d0,(0xffff8913).w       | frame end, low
        lsr.l   #8,d0
        move.b  d0,(0xffff8911).w
        lsr.l   #8,d0
        move.b  d0,(0xffff890f).w
        move.b  #0x81,(0xffff8921).w    | mono, 12.5 kHz
        move.w  #0x7ff,(0xffff8924).w
        move.w  #0x4e8,(0xffff8922).w   | master volume
        move.b  #3,(0xffff8901).w       | play, loop
        rts

state:  .word   0
frame:  .byte   0,40,80,120,80,40,0,-40,-80,-120,-80,-40,0,40,80,120
        .byte   80,40,0,-40,-80,-120,-80,-40,0,40,80,120,80,40,0,-40
frame_end:
